// Usage: node screenshot.mjs PAGE.html ANSWERS PICTURE.png
// README's picture of the web page: the page opened from disk in Chromium, each line of ANSWERS
// typed once its question shows, and the page taken as it waits at its closing prompt. The
// picture records the terminal's lines as it showed them in its text chunk Dialogue, which
// README's test compares with the program's dialogue.
import { readFileSync, writeFileSync } from "node:fs";
import { crc32 } from "node:zlib";
import puppeteer from "puppeteer-core";
import { chromiumExecutable, chromiumOptions } from "./browsers.mjs";
import { sampleText } from "./texts.mjs";

const [page, answersFile, picture] = process.argv.slice(2);
const answers = readFileSync(answersFile, "utf8").split("\n").filter((line) => line !== "");

// The PNG with a tEXt chunk of the keyword and text after its header, the chunk that comes first.
function withText(png, keyword, text) {
    const data = Buffer.concat([Buffer.from(`${keyword}\0`, "latin1"), Buffer.from(text, "latin1")]);
    const kind = Buffer.from("tEXt", "latin1");
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const check = Buffer.alloc(4);
    check.writeUInt32BE(crc32(Buffer.concat([kind, data])));
    const afterHeader = 8 + 8 + png.readUInt32BE(8) + 4;
    return Buffer.concat([png.subarray(0, afterHeader), length, kind, data, check, png.subarray(afterHeader)]);
}

// The terminal's lines as its rows show them, without the blanks at their ends or the empty rows below.
async function shownLines(tab) {
    const rows = await tab.$$eval(".xterm-rows > div", (divs) => divs.map((row) => row.textContent));
    const lines = rows.map((row) => row.replace(/\u00a0/g, " ").trimEnd());
    while (lines.length > 0 && lines[lines.length - 1] === "") {
        lines.pop();
    }
    return `${lines.join("\n")}\n`;
}

const browser = await puppeteer.launch({ executablePath: chromiumExecutable(), headless: true, ...chromiumOptions() });
try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 820, height: 620 });
    await tab.goto(`file://${page}`);
    for (const [number, answer] of answers.entries()) {
        await tab.waitForFunction((count) => document.getElementById("transcript").textContent.split(": ").length > count, { timeout: 15000 }, number + 1);
        await tab.keyboard.type(answer, { delay: 10 });
        await tab.keyboard.press("Enter");
    }
    await tab.waitForFunction((prompt) => document.getElementById("transcript").textContent.endsWith(prompt), { timeout: 15000 }, sampleText("key-prompt"));
    // The terminal draws the last line on its next frame.
    await new Promise((resolve) => setTimeout(resolve, 300));
    const shown = await shownLines(tab);
    console.log(shown);
    writeFileSync(picture, withText(Buffer.from(await tab.screenshot()), "Dialogue", shown));
} finally {
    await browser.close();
}
