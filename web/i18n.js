// The page's texts by key: the English text given beside each key, with its
// {name} placeholders filled from params.
export function t(key, params = {}, fallback = key) {
  return fallback.replace(/\{(\w+)\}/g, (whole, name) => (name in params ? String(params[name]) : whole));
}
