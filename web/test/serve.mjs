// `make serve-web`: the page for phones on the same network, until Ctrl+C.
import os from "node:os";
import { serve } from "./server.mjs";

const [root, portText] = process.argv.slice(2);
const port = Number(portText || 8080);
await serve(root, "0.0.0.0", port);
const addresses = Object.values(os.networkInterfaces()).flat()
  .filter((a) => a && a.family === "IPv4" && !a.internal).map((a) => a.address);
console.log(`Serving ${root} on port ${port}. Open on a phone on this network:`);
for (const a of addresses.length ? addresses : ["127.0.0.1"]) console.log(`  http://${a}:${port}/`);
console.log("(Ctrl+C stops it.)");
