// Usage: node page-test.mjs BROWSER ORIGIN PAGE.html LINUX_PROGRAM
// The survey's web page as a person uses it, in BROWSER (chromium, phone, firefox or webkit),
// opened from disk (ORIGIN file) or from a static server on 127.0.0.1 (ORIGIN server). What the
// page's screen reader text holds is compared byte for byte with what LINUX_PROGRAM, the Linux
// program, shows at a terminal for the same answers: its own output, with each answer echoed
// where the terminal echoes it. Each case opens the page anew; the first difference fails it,
// showing both texts. No case waits longer than its deadline.
import { spawnSync } from "node:child_process";
import { createReadStream } from "node:fs";
import { createServer } from "node:http";
import { basename, dirname, join } from "node:path";
import { openBrowser } from "./browsers.mjs";
import { sampleText } from "./texts.mjs";

const [browserName, origin, pagePath, linuxProgram] = process.argv.slice(2);
const answers = ["4", "abc", "-2", "1", "1", "6", "3"];
// The closing prompt, which the Linux program shows only at a terminal.
const keyPrompt = sampleText("key-prompt");
const deadline = 15000;

// What the Linux program writes for the lines of input, its standard output then its error.
function linuxRun(input) {
    const run = spawnSync(linuxProgram, [], { input, encoding: "utf8", timeout: 10000 });
    return { out: run.stdout, err: run.stderr, status: run.status };
}

// The screen of a terminal where the answers were typed one by one, each after its question:
// every question ends with ": ", and the answer's echo and its Enter stand after it.
function typedScreen(out, typed) {
    let next = 0;
    return out.replace(/: /g, (prompt) => (next < typed.length ? `${prompt}${typed[next++]}\n` : prompt));
}

// The screen where all the answers came at once: the terminal echoes them all after the first
// question, before the program has read the first.
function pastedScreen(out, pasted) {
    const first = out.indexOf(": ") + 2;
    return out.slice(0, first) + pasted.map((answer) => `${answer}\n`).join("") + out.slice(first);
}

function difference(expected, got) {
    let at = 0;
    while (at < expected.length && expected[at] === got[at]) {
        at++;
    }
    return `they part at offset ${at}\n  expected: ${JSON.stringify(expected)}\n  got:      ${JSON.stringify(got)}`;
}

class CaseFailed extends Error {}

function expectEqual(what, expected, got) {
    if (expected !== got) {
        throw new CaseFailed(`${what}: ${difference(expected, got)}`);
    }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page's server, where ORIGIN is server: it serves the page's folder and keeps every path asked for.
async function startServer() {
    const asked = [];
    const server = createServer((request, response) => {
        asked.push(request.url);
        if (request.url !== `/${basename(pagePath)}`) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
        createReadStream(join(dirname(pagePath), basename(pagePath))).pipe(response);
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return { server, asked, origin: `http://127.0.0.1:${server.address().port}` };
}

async function main() {
    const served = origin === "server" ? await startServer() : null;
    const url = served ? `${served.origin}/${basename(pagePath)}` : `file://${pagePath}`;
    const browser = await openBrowser(browserName);
    const failures = [];
    const phone = browserName === "phone";

    async function onPage(name, steps) {
        const page = await browser.newPage(served ? served.origin : "file:");
        const spoken = () => page.spoken("#transcript");
        const status = () => page.evaluate(() => document.getElementById("status").textContent);
        // Waits on the region's text, which is quick to read; what a screen reader gets is
        // compared once the wait is over. Resolves with what a screen reader then gets.
        async function waitFor(what, test) {
            const end = Date.now() + deadline;
            for (;;) {
                const text = await page.evaluate(() => document.getElementById("transcript").textContent);
                if (await test(text)) {
                    return spoken();
                }
                if (Date.now() > end) {
                    throw new CaseFailed(`waited ${deadline} ms for ${what}; the page reads ${JSON.stringify(text)}`);
                }
                await sleep(50);
            }
        }
        const questions = (text) => text.split(": ").length - 1;
        // Types an answer and Enter once its question is there, as a person does.
        async function answer(text, number) {
            await waitFor(`question ${number + 1}`, (shown) => questions(shown) > number && shown.endsWith(": "));
            await page.type(text);
            await page.press("Enter");
        }
        async function statusBecomes(expected) {
            const end = Date.now() + deadline;
            while ((await status()) !== expected) {
                if (Date.now() > end) {
                    throw new CaseFailed(`the page's status: ${difference(expected, await status())}`);
                }
                await sleep(50);
            }
        }
        const paste = (text) => page.paste(text);
        try {
            await page.open(url);
            if (phone) {
                // A tap on the terminal gives its input the focus, which opens a phone's keyboard.
                await page.tap("#terminal");
                const focused = await page.evaluate(() => document.activeElement.id);
                expectEqual("what has the focus after a tap on the terminal", "answer", focused);
            }
            await steps({ page, spoken, status, statusBecomes, waitFor, answer, paste });
            const problems = page.problems();
            if (problems.length > 0) {
                throw new CaseFailed(problems.join("\n"));
            }
            console.log(`ok ${name}`);
        } catch (error) {
            failures.push(`${name}: ${error instanceof CaseFailed ? error.message : error.stack}`);
            console.log(`FAILED ${name}`);
        } finally {
            await page.close();
        }
    }

    const complete = linuxRun(answers.map((line) => `${line}\n`).join(""));
    const endKey = async (page) => (phone ? page.tap("#terminal") : page.press("x"));

    await onPage("the seven answers typed, the wait, a key", async ({ page, spoken, status, statusBecomes, answer, waitFor }) => {
        for (const [number, text] of answers.entries()) {
            await answer(text, number);
        }
        const report = typedScreen(complete.out, answers) + keyPrompt;
        expectEqual("the screen reader's text at the wait", report, await waitFor("the closing prompt", (t) => t.endsWith(keyPrompt)));
        await sleep(700);
        expectEqual("the status while the wait holds", "The survey is running.", await status());
        expectEqual("the screen reader's text while the wait holds", report, await spoken());
        await endKey(page);
        await statusBecomes("The survey has ended with status 0.");
        expectEqual("the screen reader's text after the key", `${report}\n`, await spoken());
        if (!phone) {
            // With the keyboard alone: Tab leaves the terminal for the offer to start again.
            await page.press("Tab");
            expectEqual("what has the focus after Tab", "again", await page.evaluate(() => document.activeElement.id));
        }
        expectEqual("a second start, refused", true, await page.clickAnswering("#again", false));
        expectEqual("the dialogue and report, still there", `${report}\n`, await spoken());
        expectEqual("a second start, accepted", true, await page.clickAnswering("#again", true));
        await waitFor("the first question again", (t) => t === complete.out.slice(0, complete.out.indexOf(": ") + 2));
    });

    await onPage("Ctrl+D at the first question", async ({ page, statusBecomes, waitFor, spoken }) => {
        const ended = linuxRun("");
        await waitFor("the first question", (t) => t.endsWith(": "));
        await page.chord("d");
        await statusBecomes(`The survey has ended with status ${ended.status}.`);
        expectEqual("the screen reader's text", ended.out + ended.err, await spoken());
    });

    await onPage("Ctrl+U and Backspace, then Ctrl+C at the second question", async ({ page, statusBecomes, answer, waitFor, spoken }) => {
        await answer("", 0);
        await page.type("77");
        await page.chord("u");
        await page.type("45");
        await page.press("Backspace");
        await page.press("Enter");
        await waitFor("the second question", (t) => t.split(": ").length === 4 && t.endsWith(": "));
        await page.chord("c");
        await statusBecomes("The survey has ended: it was stopped by SIGINT, status 130.");
        const empty = linuxRun("\n4\n");
        const screen = typedScreen(empty.out.replace(/\n$/, ""), ["", "4"]) + "^C\n";
        expectEqual("the screen reader's text", screen, await spoken());
        await sleep(500);
        expectEqual("the screen reader's text once more", screen, await spoken());
    });

    await onPage("all seven answers pasted at once", async ({ page, waitFor, paste, statusBecomes, status }) => {
        await waitFor("the first question", (t) => t.endsWith(": "));
        await paste(answers.join("\n") + "\n");
        const report = pastedScreen(complete.out, answers) + keyPrompt;
        expectEqual("the screen reader's text", report, await waitFor("the closing prompt", (t) => t.endsWith(keyPrompt)));
        await sleep(500);
        expectEqual("the status while the wait holds", "The survey is running.", await status());
        await endKey(page);
        await statusBecomes("The survey has ended with status 0.");
    });

    await onPage("an answer of 100,000 digits", async ({ waitFor, paste }) => {
        await waitFor("the first question", (t) => t.endsWith(": "));
        const long = "9".repeat(100000);
        const pasted = Date.now();
        await paste(`${long}\n`);
        // Refused, and asked again: the program's output up to the end of the second question.
        const refused = linuxRun(`${long}\n`).out;
        const screen = typedScreen(refused.slice(0, refused.indexOf(": ", refused.indexOf(": ") + 2) + 2), [long]);
        expectEqual("the screen reader's text", screen, await waitFor("the question again", (t) => t.length >= screen.length));
        // A page that took longer would have stopped answering the person in the meantime.
        const took = Date.now() - pasted;
        expectEqual("whether the question came again within 5 s", true, took < 5000 || `after ${took} ms`);
    });

    await onPage("leaving in the middle of the survey", async ({ page, answer, waitFor, spoken }) => {
        await answer("4", 0);
        await waitFor("the second question", (t) => t.split(": ").length === 3);
        const before = await spoken();
        const asked = await page.leave(false);
        if (asked === null) {
            console.log("note: this driver cannot see whether leaving asks first");
            return;
        }
        expectEqual("the questions asked on leaving", JSON.stringify(["beforeunload"]), JSON.stringify(asked));
        expectEqual("the screen reader's text after staying", before, await spoken());
    });

    await browser.close();
    if (served) {
        served.server.close();
        const others = served.asked.filter((path) => path !== `/${basename(pagePath)}`);
        if (others.length > 0) {
            failures.push(`the page asked its server for more than itself: ${others.join(", ")}`);
        }
    }
    for (const failure of failures) {
        console.log(`\n${failure}`);
    }
    process.exitCode = failures.length > 0 ? 1 : 0;
}

await main();
