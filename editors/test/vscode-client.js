// The VS Code extension's client (editors/vscode/extension.js) with the
// real vscode-languageclient, in node, under a stand-in for VS Code's API
// (VS Code itself cannot run here): which program it starts, with what,
// that vesk-lsp answers its initialize and ends with status 0 when the
// extension is deactivated, and what a user is told when no server starts.
//   node vscode-client.js VESK_LSP SYNTAX_FILE
// Status 0 when every case holds, 1 otherwise, 77 (skipped) without the
// extension's node_modules.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const Module = require('module');
const childProcess = require('child_process');

const extensionFolder = path.join(__dirname, '..', 'vscode');
try {
  Module.createRequire(path.join(extensionFolder, 'package.json')).resolve('vscode-languageclient/node');
} catch (error) {
  console.log(`SKIPPED: ${error.message.split('\n')[0]}; run "npm ci" in editors/vscode (./run.sh test does)`);
  process.exit(77);
}

// Any property of the stand-in is another stand-in, callable and
// constructible, so that the client finds every part of the API it asks for.
function standIn() {
  const target = function () {};
  return new Proxy(target, {
    get(_, property) {
      if (property === 'then') return undefined;
      if (property === 'dispose') return () => {};
      return standIn();
    },
    apply: () => standIn(),
    construct: () => standIn(),
  });
}

// The parts the extension reads: its settings and the error it shows.
const session = { settings: {}, errors: [] };
const vscode = new Proxy({}, {
  get(_, property) {
    if (property === 'version') return '1.82.0';
    if (property === 'workspace') {
      return new Proxy({}, {
        get(__, name) {
          if (name === 'getConfiguration') return () => ({ get: (key, fallback) => session.settings[key] ?? fallback });
          if (name === 'workspaceFolders') return undefined;
          if (name === 'textDocuments') return [];
          return standIn();
        },
      });
    }
    if (property === 'window') {
      return new Proxy({}, {
        get(__, name) {
          if (name === 'showErrorMessage') return (message) => { session.errors.push(message); return Promise.resolve(); };
          return standIn();
        },
      });
    }
    return standIn();
  },
});
const resolveFilename = Module._resolveFilename;
Module._resolveFilename = function (request, ...rest) {
  return request === 'vscode' ? 'vscode' : resolveFilename.call(this, request, ...rest);
};
require.cache.vscode = { id: 'vscode', filename: 'vscode', loaded: true, exports: vscode };

// Every program the client starts, what it was sent and what it answered.
const started = [];
const spawn = childProcess.spawn;
childProcess.spawn = function (command, args, options) {
  const child = spawn.call(this, command, args, options);
  const record = { command, args, sent: '', answered: '', exit: new Promise((resolve) => child.on('exit', resolve)) };
  started.push(record);
  if (child.stdin) {
    const write = child.stdin.write.bind(child.stdin);
    child.stdin.write = (chunk, ...rest) => { record.sent += chunk.toString(); return write(chunk, ...rest); };
  }
  if (child.stdout) child.stdout.on('data', (data) => { record.answered += data.toString(); });
  return child;
};

const extension = require(path.join(extensionFolder, 'extension.js'));

async function run(settings, env) {
  session.settings = settings;
  session.errors = [];
  started.length = 0;
  const saved = process.env.PATH;
  if (env) process.env.PATH = env;
  try {
    await extension.activate({ subscriptions: [] });
  } finally {
    process.env.PATH = saved;
  }
  const record = started[0];
  await extension.deactivate();
  const exitCode = record ? await Promise.race([record.exit, new Promise((r) => setTimeout(() => r('running'), 5000))]) : null;
  return { record, exitCode, errors: session.errors };
}

async function main() {
  const [program, syntaxFile] = process.argv.slice(2);
  const failures = [];
  const expect = (name, condition, detail) => {
    if (!condition) failures.push(`${name}: ${detail}`);
  };

  // The setting names the program; the syntax file goes with initialize.
  let result = await run({ 'server.path': program, syntaxFile });
  expect('vesk.server.path', result.record && result.record.command === program &&
         JSON.stringify(result.record.args) === '["--stdio"]', `started ${JSON.stringify(result.record)}`);
  expect('vesk.syntaxFile', result.record && result.record.sent.includes(`"syntaxFile":${JSON.stringify(syntaxFile)}`),
         'initialize did not carry the syntax file');
  expect('initialize', result.record && result.record.answered.includes('"semanticTokensProvider"'),
         'vesk-lsp did not answer initialize with its capabilities');
  expect('deactivate', result.exitCode === 0, `vesk-lsp ended with ${result.exitCode}, not 0 after shutdown and exit`);
  expect('no error shown', result.errors.length === 0, result.errors.join('; '));

  // No setting: vesk-lsp from PATH.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vesk_client.'));
  try {
    fs.symlinkSync(path.resolve(program), path.join(folder, 'vesk-lsp'));
    result = await run({ 'server.path': '', syntaxFile }, `${folder}${path.delimiter}${process.env.PATH}`);
    expect('PATH', result.record && result.record.command === 'vesk-lsp' &&
           result.record.answered.includes('"semanticTokensProvider"'), `started ${JSON.stringify(result.record)}`);
    expect('PATH exit', result.exitCode === 0, `vesk-lsp ended with ${result.exitCode}`);

    // A program that does not exist: besides the client library's own
    // message, the user is told what to set; deactivating still works.
    result = await run({ 'server.path': path.join(folder, 'no-such-vesk-lsp'), syntaxFile });
    expect('missing program', result.errors.some((e) => e.includes('no-such-vesk-lsp') && e.includes('"vesk.server.path"')),
           `shown: ${JSON.stringify(result.errors)}`);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }

  for (const failure of failures) console.log(failure);
  console.log(failures.length ? `0 passed, 1 failed (${failures.length} checks)` : '1 passed, 0 failed');
  return failures.length ? 1 : 0;
}

main().then((status) => process.exit(status), (error) => {
  console.error(error);
  process.exit(1);
});
