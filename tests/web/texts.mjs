// The texts that the program writes, as tests/sample/texts keeps them for every test.
import { readFileSync } from "node:fs";

const file = new URL("../sample/texts", import.meta.url);

export function sampleText(name) {
    for (const line of readFileSync(file, "utf8").split("\n")) {
        const space = line.indexOf(" ");
        if (!line.startsWith("#") && line.slice(0, space) === name) {
            return JSON.parse(line.slice(space + 1));
        }
    }
    throw new Error(`tests/sample/texts has no ${name}`);
}
