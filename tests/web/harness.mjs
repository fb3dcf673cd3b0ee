// What the browser tests of the page share: their options, the server of
// `lunovis serve` on a free loopback port, headless Chromium, and the list
// of named checks with its runner.

import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import puppeteer from "puppeteer-core";

// The value of the command line's --NAME.
export function option(name) {
  const i = process.argv.indexOf(`--${name}`);
  if (i < 0 || i + 1 >= process.argv.length) throw new Error(`--${name} is missing`);
  return process.argv[i + 1];
}

function findChromium() {
  if (process.env.LUNOVIS_CHROMIUM) return process.env.LUNOVIS_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  throw new Error("Chromium is not on PATH (install the Debian package chromium, or set LUNOVIS_CHROMIUM)");
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The program and its data folder, from --lunovis and --data.
export const lunovis = path.resolve(option("lunovis"));
export const dataDir = path.resolve(option("data"));

// The server, started in the working directory; resolves once it listens.
export function startServer(workDir, port) {
  const child = spawn(lunovis, ["serve", "--port", String(port), "--data-dir", dataDir], { cwd: workDir, stdio: ["ignore", "ignore", "pipe"] });
  child.log = "";
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not start:\n${child.log}`)), 15000);
    child.stderr.on("data", (chunk) => {
      child.log += chunk;
      if (child.log.includes("http://")) {
        clearTimeout(timer);
        resolve(child);
      }
    });
    child.once("exit", (code) => reject(new Error(`the server ended with ${code}:\n${child.log}`)));
  });
}

// Headless Chromium with its profile in the folder given.
export function launchBrowser(profile) {
  const args = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });
}

const checks = [];
// A named check: fn runs, after the checks named before it, in runChecks.
export function check(name, fn) {
  checks.push({ name, fn });
}

// Runs the checks in order, each whatever became of the others, printing
// "ok" or "FAIL" with the reason; the number that failed.
export async function runChecks() {
  let failed = 0;
  for (const { name, fn } of checks) {
    try {
      await fn();
      console.log(`ok   ${name}`);
    } catch (failure) {
      failed++;
      console.log(`FAIL ${name}\n     ${failure.stack || failure}`);
    }
  }
  return failed;
}
