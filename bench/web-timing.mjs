// Usage: node bench/web-timing.mjs PAGE.html XTERM_PACKAGE
// Figures for the web page: its size, and in each engine the time from asking for the page to its
// first question being there for assistive technology (in the page's live region; in Chromium, in
// its accessibility tree), beside the floor: a page with the terminal alone, which writes the same
// line as soon as it has opened, timed until the terminal's rows hold it. Each figure is the
// median of five openings from disk, the page's and the floor's taken in turn, so that a busy
// machine weighs on both alike, and each is shown beside the page's aim, at most 1.2 times the
// floor. These are wall-clock times on a shared machine, shown, not checked: a check of them would
// fail on a busy machine, not on a slower page. Firefox runs headless here, its live region read
// in the page, as the floor's rows are: an observer of AT-SPI would time itself, not the page.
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
async function openedUntil(browser, url, read) {
    const page = await browser.newPage("file:");
    const start = performance.now();
    await page.open(url);
    while (!(await read(page)).includes(firstQuestion)) {
        if (performance.now() - start > 15000) {
            throw new Error(`${url} showed no question in 15 s`);
        }
    }
    const took = performance.now() - start;
    await page.close();
    return took;
}

// The medians of the page's openings and the floor's, taken in turn.
async function timed(browser, floor) {
    const spoken = [];
    const alone = [];
    for (let i = 0; i < openings; i++) {
        spoken.push(await openedUntil(browser, `file://${pagePath}`, (page) => page.spoken("#transcript")));
        alone.push(
            await openedUntil(browser, floor, (page) =>
                page.evaluate(() => document.querySelector(".xterm-rows")?.textContent ?? ""),
            ),
        );
    }
    return { spoken: median(spoken), alone: median(alone) };
}

const aim = 1.2;
const how = { chromium: "its accessibility tree", phone: "its accessibility tree", firefox: "the page's live region", webkit: "the page's live region" };
const folder = mkdtempSync(join(tmpdir(), "survey-bench-"));
try {
    const floor = `file://${floorPage(folder)}`;
    console.log(`info  web page: ${statSync(pagePath).size} bytes, all of it one file`);
    for (const name of browserNames) {
        const browser = await openBrowser(name, { screenReader: false });
        try {
            const { spoken, alone } = await timed(browser, floor);
            const ratio = spoken / alone;
            console.log(
                `info  ${name}: first question in ${how[name]} ${spoken.toFixed(0)} ms after the page was asked for; ` +
                    `the terminal alone shows a line in ${alone.toFixed(0)} ms (${ratio.toFixed(2)}x, ` +
                    `${ratio <= aim ? "within" : "over"} the aim of ${aim}x)`,
            );
        } finally {
            await browser.close();
        }
    }
} finally {
    rmSync(folder, { recursive: true, force: true });
}
