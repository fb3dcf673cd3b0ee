-- The requests of the load test of `lunovis serve`: a mix of maps (a few
-- evenings and criteria, so most come from the cache once computed) and
-- reports of places anywhere (each one new, computed afresh).
local dates = {"2024-03-09", "2024-03-10", "2024-03-11", "2024-03-12", "2024-04-08", "2024-04-09"}
local criteria = {"12", "8", "10"}
local failed = 0

math.randomseed(os.time())

request = function()
  if math.random() < 0.4 then
    local path = string.format("/api/map?date=%s&criterion=%s&resolution=1",
      dates[math.random(#dates)], criteria[math.random(#criteria)])
    return wrk.format("GET", path)
  end
  local path = string.format("/api/place?lat=%.2f&lon=%.2f&date=%s&criterion=12",
    math.random() * 120 - 60, math.random() * 360 - 180, dates[math.random(#dates)])
  return wrk.format("GET", path)
end

response = function(status, headers, body)
  if status ~= 200 then failed = failed + 1 end
end

done = function(summary, latency, requests)
  local errors = summary.errors
  io.write(string.format("requests %d, failed %d (connect %d, read %d, write %d, timeout %d, status %d)\n",
    summary.requests, errors.connect + errors.read + errors.write + errors.timeout + errors.status,
    errors.connect, errors.read, errors.write, errors.timeout, errors.status))
  io.write(string.format("latency p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n",
    latency:percentile(50) / 1000, latency:percentile(90) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
end
