// Usage: node run-wasi.mjs PROGRAM.wasm [ARGUMENTS...]
// Runs a program for WASI under Node's own runtime, node:wasi, as a user of the download runs it:
// with this process's standard input, output and error, and its exit status.
import { readFile } from "node:fs/promises";
import { WASI } from "node:wasi";

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({ version: "preview1", args: [program, ...args], returnOnExit: true });
const module = await WebAssembly.compile(await readFile(program));
// The import object as wasiImport gives it, which Node.js 18 (Debian 12's) has as well as 20;
// getImportObject() came with 20.
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
