// Usage: node bench/web-timing.mjs PAGE.html XTERM_PACKAGE
// Figures for the web page: its size, and in each engine the time from asking for the page to its
// first question being there for assistive technology (in the page's live region; in Chromium, in
// its accessibility tree), beside the floor: a page with the terminal alone, which writes the same
// line as soon as it has opened, timed until the terminal's rows hold it. Each figure is the
// median of five openings from disk.
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { browserNames, openBrowser } from "../tests/web/browsers.mjs";
import { sampleText } from "../tests/web/texts.mjs";

const [pagePath, xterm] = process.argv.slice(2);
const firstQuestion = sampleText("question").replace("{region}", sampleText("regions").split(" ")[0]);
const openings = 5;

function floorPage(folder) {
    const module = readFileSync(join(xterm, "lib", "xterm.mjs"), "utf8").replace(/\n\/\/# sourceMappingURL=\S*\s*$/, "\n");
    const path = join(folder, "terminal-alone.html");
    writeFileSync(
        path,
        `<!DOCTYPE html><html><head><meta charset="utf-8"><style>${readFileSync(join(xterm, "css", "xterm.css"), "utf8")}</style></head>
<body><div id="terminal"></div><script type="module">
import { Terminal } from "data:text/javascript;base64,${Buffer.from(module).toString("base64")}";
const terminal = new Terminal({ cols: 80, rows: 24 });
terminal.open(document.getElementById("terminal"));
terminal.write(${JSON.stringify(firstQuestion)});
</script></body></html>`,
    );
    return path;
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// Milliseconds from asking for the page until read() says the line is there.
async function untilShown(browser, url, read) {
    const times = [];
    for (let i = 0; i < openings; i++) {
        const page = await browser.newPage("file:");
        const start = performance.now();
        await page.open(url);
        while (!(await read(page)).includes(firstQuestion)) {
            if (performance.now() - start > 15000) {
                throw new Error(`${url} showed no question in 15 s`);
            }
        }
        times.push(performance.now() - start);
        await page.close();
    }
    return median(times);
}

const folder = mkdtempSync(join(tmpdir(), "survey-bench-"));
try {
    const floor = `file://${floorPage(folder)}`;
    console.log(`info  web page: ${statSync(pagePath).size} bytes, all of it one file`);
    for (const name of browserNames) {
        const browser = await openBrowser(name);
        try {
            const spoken = await untilShown(browser, `file://${pagePath}`, (page) => page.spoken("#transcript"));
            const alone = await untilShown(browser, floor, (page) =>
                page.evaluate(() => document.querySelector(".xterm-rows")?.textContent ?? ""),
            );
            const how = name === "chromium" || name === "phone" ? "its accessibility tree" : "the page's live region";
            console.log(
                `info  ${name}: first question in ${how} ${spoken.toFixed(0)} ms after the page was asked for; ` +
                    `the terminal alone shows a line in ${alone.toFixed(0)} ms`,
            );
        } finally {
            await browser.close();
        }
    }
} finally {
    rmSync(folder, { recursive: true, force: true });
}
