// The browser build's figures from the page's test run (test-output/figures.json) beside the
// native build's, measured here and now on the same machine:
//  - download: the page's first load as sent gzipped, beside the native program (stripped)
//    and its assets gzipped;
//  - first frame: page load to the first drawn frame, beside the native windowed program
//    (SDL's offscreen video driver) started, drawing one frame and quitting;
//  - logic a frame: the ride's frames less their GL drawing in the page, beside the native
//    headless runner's ride less its load, per frame.
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

const [webDir, nativeExe] = process.argv.slice(2);
const web = JSON.parse(fs.readFileSync(path.join(webDir, "test-output/figures.json"), "utf8"));
const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "tiedown-figures-"));

function gzippedBytes(files) {
  return files.reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length, 0);
}
function listFiles(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? listFiles(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}
// The fastest of a few runs of the native program, in milliseconds.
function fastestRunMs(args, env = {}, runs = 3) {
  let best = Infinity;
  for (let i = 0; i < runs; ++i) {
    const data = fs.mkdtempSync(path.join(scratch, "data-"));
    const start = process.hrtime.bigint();
    const r = spawnSync(nativeExe, [...args, "--data-dir", data, "--seed", "1"], { env: { ...process.env, ...env }, encoding: "utf8" });
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (r.status !== 0) throw new Error(`${nativeExe} ${args.join(" ")} failed: ${r.stderr || r.stdout}`);
    best = Math.min(best, ms);
  }
  return best;
}

const stripped = path.join(scratch, "tiedown");
fs.copyFileSync(nativeExe, stripped);
execFileSync("strip", [stripped]);
const nativeBytes = gzippedBytes([stripped, ...listFiles(path.join(repo, "assets"))]);
const nativeFirstFrameMs = fastestRunMs(["--frames", "1"], { SDL_VIDEODRIVER: "offscreen" });

// The page test's ride: level 1 tied as its golden script ties it, ridden to the victory window.
const ride = [{ seconds: 0.5 }, { pointerDown: "Lock" }, { frames: 2 }, { pointerMove: "Pin" }, { frames: 10 },
  { pointerMove: "Cargo0" }, { frames: 10 }, { pointerMove: "Locker0" }, { frames: 5 }, { pointerUp: "Locker0" },
  { seconds: 1 }, { click: "RideButton" }, { seconds: 10 }];
const rideFrames = 30 + 2 + 10 + 10 + 5 + 60 + 600;
const rideScript = path.join(scratch, "ride.json");
const loadScript = path.join(scratch, "load.json");
fs.writeFileSync(rideScript, JSON.stringify({ steps: ride }));
fs.writeFileSync(loadScript, JSON.stringify({ steps: [{ frames: 1 }] }));
const nativeLogicMs = (fastestRunMs(["--headless", "--script", rideScript]) - fastestRunMs(["--headless", "--script", loadScript])) / (rideFrames - 1);
fs.rmSync(scratch, { recursive: true, force: true });

const mb = (b) => (b / 1048576).toFixed(2) + " MB";
const rows = [
  ["first load, gzipped", mb(web.firstLoadBytes), mb(nativeBytes) + " (program and assets)", "< 10 MB"],
  ["start to first frame", (web.firstFrameMs / 1000).toFixed(2) + " s", (nativeFirstFrameMs / 1000).toFixed(2) + " s (and quit)", "< 5 s"],
  ["ride logic a frame", web.ride.logicMeanMs.toFixed(2) + " ms (worst " + web.ride.worstLogicMs.toFixed(1) + ")", nativeLogicMs.toFixed(2) + " ms (headless)", "< 2 ms"],
  ["ride frame, page side", web.ride.meanMs.toFixed(2) + " ms", "", ""],
  ["frames drawn a second", web.ride.framesPerWallSecond.toFixed(1) + " (SwiftShader, 540x960)", "", ""],
  ["main menu vs golden", (web.mainMenuDifferingShare * 100).toFixed(3) + " % of pixels differ", "", "<= 0.2 %"],
];
console.log("\nBrowser build figures (headless Chromium here) beside the native build's:");
console.log(["", "browser", "native", "budget"].map((c, i) => c.padEnd([24, 36, 34, 10][i])).join(""));
for (const r of rows) console.log(r.map((c, i) => c.padEnd([24, 36, 34, 10][i])).join(""));
