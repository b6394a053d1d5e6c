// Runs Microsoft's Open XML SDK validation (the npm package @ooxml-tools/validate, the SDK compiled
// to WebAssembly) over workbooks in one Node process and prints one JSON object: file -> findings.
//
// usage: node validate_ooxml.mjs PACKAGE_FOLDER FILE.xlsx...
// PACKAGE_FOLDER is the folder of the installed package (…/node_modules/@ooxml-tools/validate).
import { readFile } from "fs/promises";
import { join } from "path";
import { pathToFileURL } from "url";

const [packageFolder, ...files] = process.argv.slice(2);
const { default: validate } = await import(
    pathToFileURL(join(packageFolder, "dist", "npm", "index.js")).href);
const findings = {};
for (const file of files) {
    findings[file] = await validate(await readFile(file), "xlsx", "Microsoft365");
}
console.log(JSON.stringify(findings, null, 1));
