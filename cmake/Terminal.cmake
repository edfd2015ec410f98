# What the web page takes of xterm.js, its terminal, from npm's package @xterm/xterm (installed by
# npm ci into node_modules/, as package-lock.json pins it): its module and style, which go into the
# page, and its license and package.json, whose version the notices and the bill of materials name.
# The source archive carries these files, so that the page is built from it without npm.
set(accidentSurveyTerminalPackage node_modules/@xterm/xterm)
set(accidentSurveyTerminalFiles lib/xterm.mjs css/xterm.css LICENSE package.json)
