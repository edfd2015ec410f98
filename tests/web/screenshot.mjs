// Usage: node screenshot.mjs PAGE.html ANSWERS PICTURE.png
// README's picture of the web page: the page opened from disk in Chromium, each line of ANSWERS
// typed once its question shows, and the page taken as it waits at its closing prompt.
import { readFileSync } from "node:fs";
import puppeteer from "puppeteer-core";
import { chromiumExecutable, chromiumOptions } from "./browsers.mjs";

const [page, answersFile, picture] = process.argv.slice(2);
const answers = readFileSync(answersFile, "utf8").split("\n").filter((line) => line !== "");
const browser = await puppeteer.launch({ executablePath: chromiumExecutable(), headless: true, ...chromiumOptions() });
try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 820, height: 620 });
    await tab.goto(`file://${page}`);
    const spoken = () => tab.$eval("#transcript", (region) => region.textContent);
    for (const [number, answer] of answers.entries()) {
        await tab.waitForFunction((count) => document.getElementById("transcript").textContent.split(": ").length > count, { timeout: 15000 }, number + 1);
        await tab.keyboard.type(answer, { delay: 10 });
        await tab.keyboard.press("Enter");
    }
    await tab.waitForFunction(() => document.getElementById("transcript").textContent.endsWith(". . . "), { timeout: 15000 });
    // The terminal draws the last line on its next frame.
    await new Promise((resolve) => setTimeout(resolve, 300));
    console.log(await spoken());
    await tab.screenshot({ path: picture });
} finally {
    await browser.close();
}
