#!/usr/bin/env node
// Gera a página servida pelo kaldro-web: web/index.html com o tipo de letra Sora
// (WOFF2 variável, pesos 100–800) embutido como data URL, para que a página não
// precise da rede. Uso: node tools/montar_pagina.js <index.html> <sora.woff2> <saída>
"use strict";
const fs = require("fs");
const path = require("path");

const [entrada, fonte, saida] = process.argv.slice(2);
if (!entrada || !fonte || !saida) {
  console.error("uso: montar_pagina.js <index.html> <sora.woff2> <saída>");
  process.exit(2);
}
const marcador = "__FONTE_SORA_WOFF2__";
const html = fs.readFileSync(entrada, "utf8");
if (html.split(marcador).length !== 2) {
  console.error(entrada + ": o marcador " + marcador + " deve aparecer exatamente uma vez");
  process.exit(1);
}
const woff2 = fs.readFileSync(fonte);
// Assinatura "wOF2": um ficheiro trocado por outro formato falharia sem aviso no browser.
if (woff2.subarray(0, 4).toString("latin1") !== "wOF2") {
  console.error(fonte + ": não é um ficheiro WOFF2");
  process.exit(1);
}
const url = "data:font/woff2;base64," + woff2.toString("base64");
fs.mkdirSync(path.dirname(saida), { recursive: true });
// Escreve ao lado e renomeia: uma compilação interrompida não deixa meia página.
const temporario = saida + ".tmp";
fs.writeFileSync(temporario, html.replace(marcador, () => url));
fs.renameSync(temporario, saida);
