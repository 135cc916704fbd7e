// An editor's colouring against the checker's: vesk-lsp's semantic tokens
// give each token of a script the checker's class; the editor's colouring
// of the same script is either VS Code's (vscode-textmate, with the
// oniguruma that VS Code uses, and syntaxes/vesk.tmLanguage.json) or, with
// --emacs, vesk-mode's in batch Emacs. Every checker token must be covered
// by editor tokens of its own class only, and every editor token that is
// not blank must lie inside a checker token.
//   node colour-agreement.js [--emacs VESK_MODE_EL] VESK_LSP SYNTAX_FILE SCRIPT...
// Status 0 when all agree, 1 otherwise, 77 (skipped) without node_modules.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { createRequire } = require('module');

const extensionFolder = path.join(__dirname, '..', 'vscode');
const faceDumper = path.join(__dirname, '..', 'emacs', 'test', 'vesk-faces.el');
let textmate;
let oniguruma;

function loadTextMate() {
  try {
    const extensionRequire = createRequire(path.join(extensionFolder, 'package.json'));
    textmate = extensionRequire('vscode-textmate');
    oniguruma = extensionRequire('vscode-oniguruma');
  } catch (error) {
    console.log(`SKIPPED: ${error.message.split('\n')[0]}; run "npm ci" in editors/vscode (./run.sh test does)`);
    process.exit(77);
  }
}

// The class of a grammar token: its innermost scope that has one.
const scopeClasses = [
  ['comment', 'comment'],
  ['string', 'string'],
  ['constant.numeric', 'number'],
  ['constant.character', 'number'],
  ['keyword.operator', 'operator'],
  ['keyword', 'keyword'],
  ['variable', 'variable'],
];
function classOfScopes(scopes) {
  for (let i = scopes.length - 1; i >= 0; --i) {
    const found = scopeClasses.find(([prefix]) => scopes[i] === prefix || scopes[i].startsWith(prefix + '.'));
    if (found) return found[1];
  }
  return null;
}

async function loadGrammar() {
  const wasm = fs.readFileSync(createRequire(path.join(extensionFolder, 'package.json')).resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) => {
      if (scopeName !== 'source.vesk') return null;
      const file = path.join(extensionFolder, 'syntaxes', 'vesk.tmLanguage.json');
      return textmate.parseRawGrammar(fs.readFileSync(file, 'utf8'), file);
    },
  });
  return registry.loadGrammar('source.vesk');
}

// Grammar tokens of `text`: {line, start, end, text, cls}, columns in UTF-16 units.
function grammarTokens(grammar, text) {
  const tokens = [];
  let state = textmate.INITIAL;
  text.split(/\r\n|\r|\n/).forEach((line, number) => {
    const result = grammar.tokenizeLine(line, state);
    for (const token of result.tokens) {
      const end = Math.min(token.endIndex, line.length);
      tokens.push({ line: number, start: token.startIndex, end, text: line.slice(token.startIndex, end),
                    cls: classOfScopes(token.scopes) });
    }
    state = result.ruleStack;
  });
  return tokens;
}

// vesk-mode's tokens of every script, by file: {line, start, end, text, cls}.
function emacsTokens(modeFile, scripts) {
  const output = execFileSync('emacs', ['-Q', '--batch', '-l', modeFile, '-l', faceDumper, ...scripts],
                              { encoding: 'utf8', timeout: 60000 });
  const byFile = new Map(scripts.map((script) => [script, []]));
  for (const row of output.split('\n')) {
    if (!row) continue;
    const [script, line, start, end, cls] = row.split('\t');
    const text = fs.readFileSync(script, 'utf8').split(/\r\n|\r|\n/)[Number(line)].slice(Number(start), Number(end));
    byFile.get(script).push({ line: Number(line), start: Number(start), end: Number(end), text,
                              cls: cls === 'none' ? null : cls });
  }
  return byFile;
}

// A small LSP client over vesk-lsp's standard input and output.
class Server {
  constructor(program, syntaxFile) {
    this.child = spawn(program, ['--stdio', '--syntax', syntaxFile], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.buffer = Buffer.alloc(0);
    this.waiting = new Map();
    this.diagnostics = new Map();
    this.nextId = 1;
    this.child.stdout.on('data', (data) => this.receive(data));
  }
  receive(data) {
    this.buffer = Buffer.concat([this.buffer, data]);
    for (;;) {
      const headerEnd = this.buffer.indexOf('\r\n\r\n');
      if (headerEnd < 0) return;
      const length = Number(/Content-Length: *(\d+)/i.exec(this.buffer.subarray(0, headerEnd).toString())[1]);
      if (this.buffer.length < headerEnd + 4 + length) return;
      const message = JSON.parse(this.buffer.subarray(headerEnd + 4, headerEnd + 4 + length).toString('utf8'));
      this.buffer = this.buffer.subarray(headerEnd + 4 + length);
      if (message.method === 'textDocument/publishDiagnostics') {
        this.diagnostics.set(message.params.uri, message.params.diagnostics);
      } else if (message.id !== undefined && this.waiting.has(message.id)) {
        this.waiting.get(message.id)(message);
        this.waiting.delete(message.id);
      }
    }
  }
  send(message) {
    const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }), 'utf8');
    this.child.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
    this.child.stdin.write(body);
  }
  request(method, params) {
    const id = this.nextId++;
    const reply = new Promise((resolve) => this.waiting.set(id, resolve));
    this.send({ id, method, params });
    return reply;
  }
  notify(method, params) { this.send({ method, params }); }
}

// Checker tokens of `text`: {line, start, end, cls} from the semantic tokens.
function checkerTokens(legend, data) {
  const tokens = [];
  let line = 0;
  let start = 0;
  for (let i = 0; i < data.length; i += 5) {
    start = data[i] === 0 ? start + data[i + 1] : data[i + 1];
    line += data[i];
    tokens.push({ line, start, end: start + data[i + 2], cls: legend.tokenTypes[data[i + 3]] });
  }
  return tokens;
}

function compare(name, text, checker, grammar) {
  const lines = text.split(/\r\n|\r|\n/);
  const problems = [];
  const where = (t) => `${name}:${t.line + 1}:${t.start + 1} "${lines[t.line].slice(t.start, t.end)}"`;
  for (const c of checker) {
    const inside = grammar.filter((g) => g.line === c.line && g.end > c.start && g.start < c.end);
    const others = inside.filter((g) => g.cls !== c.cls);
    if (others.length) {
      problems.push(`${where(c)}: the checker says ${c.cls}, the editor ${others.map((g) => g.cls).join(', ')}`);
    }
  }
  for (const g of grammar) {
    if (!g.text.trim()) continue;
    const inside = checker.some((c) => c.line === g.line && c.start <= g.start && g.end <= c.end);
    if (!inside) problems.push(`${where(g)}: the editor says ${g.cls}, the checker colours nothing there`);
  }
  return problems;
}

async function main() {
  const args = process.argv.slice(2);
  const modeFile = args[0] === '--emacs' ? args[1] : null;
  const [program, syntaxFile, ...scripts] = modeFile ? args.slice(2) : args;
  if (!program || !syntaxFile || scripts.length === 0) {
    console.error('usage: node colour-agreement.js [--emacs VESK_MODE_EL] VESK_LSP SYNTAX_FILE SCRIPT...');
    return 2;
  }
  let editorTokens;
  if (modeFile) {
    const byFile = emacsTokens(modeFile, scripts);
    editorTokens = (script) => byFile.get(script);
  } else {
    loadTextMate();
    const grammar = await loadGrammar();
    editorTokens = (script, text) => grammarTokens(grammar, text);
  }
  const server = new Server(program, syntaxFile);
  const initialized = await server.request('initialize', { processId: process.pid, rootUri: null, capabilities: {} });
  const legend = initialized.result.capabilities.semanticTokensProvider.legend;
  server.notify('initialized', {});
  let failures = 0;
  let checked = 0;
  for (const script of scripts) {
    const text = fs.readFileSync(script, 'utf8');
    const uri = `file://${path.resolve(script)}`;
    server.notify('textDocument/didOpen', { textDocument: { uri, languageId: 'vesk', version: 1, text } });
    const reply = await server.request('textDocument/semanticTokens/full', { textDocument: { uri } });
    const name = path.basename(script);
    // The checker's classes of a statement in error are not its words' own.
    const errors = (server.diagnostics.get(uri) || []).filter((d) => d.severity === 1);
    const problems = errors.map((d) => `${name}:${d.range.start.line + 1}: the checker finds an error: ${d.message}`);
    const checker = checkerTokens(legend, reply.result.data);
    problems.push(...compare(name, text, checker, editorTokens(script, text)));
    for (const problem of problems) console.log(problem);
    console.log(`${name}: ${checker.length} tokens, ${problems.length ? 'disagree' : 'agree'}`);
    failures += problems.length ? 1 : 0;
    checked += checker.length;
  }
  await server.request('shutdown', null);
  server.notify('exit', null);
  console.log(`${scripts.length - failures} passed, ${failures} failed (${checked} tokens)`);
  return failures ? 1 : 0;
}

main().then((status) => process.exit(status), (error) => {
  console.error(error);
  process.exit(1);
});
