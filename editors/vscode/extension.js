// The VESK extension's client: starts vesk-lsp (the `vesk.server.path`
// setting, else vesk-lsp from PATH) for the files of the language "vesk".
// Colouring before the server runs, comments and block pairs come from the
// grammar and the language configuration alone.
'use strict';
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function serverOptions() {
  const setting = vscode.workspace.getConfiguration('vesk').get('server.path', '').trim();
  // Started as a program with its arguments, never through a shell.
  return { command: setting || 'vesk-lsp', args: ['--stdio'] };
}

function clientOptions() {
  const syntaxFile = vscode.workspace.getConfiguration('vesk').get('syntaxFile', '').trim();
  return {
    documentSelector: [{ language: 'vesk' }],
    initializationOptions: syntaxFile ? { syntaxFile } : undefined,
  };
}

async function start() {
  try {
    client = new LanguageClient('vesk', 'VESK language server', serverOptions(), clientOptions());
    await client.start();
  } catch (error) {
    // A client whose start failed cannot be stopped: forget it.
    client = undefined;
    const message = `vesk-lsp could not be started (${error.message || error}). ` +
      'Put vesk-lsp on PATH or set "vesk.server.path" to the program.';
    vscode.window.showErrorMessage(message);
  }
}

async function stop() {
  const running = client;
  client = undefined;
  if (running) await running.stop().catch(() => {});
}

async function restart() {
  await stop();
  await start();
}

function activate(context) {
  context.subscriptions.push(
    vscode.commands.registerCommand('vesk.restartServer', restart),
    vscode.workspace.onDidChangeConfiguration((event) => {
      if (event.affectsConfiguration('vesk.server.path') || event.affectsConfiguration('vesk.syntaxFile')) {
        restart();
      }
    }),
  );
  return start();
}

function deactivate() {
  return stop();
}

module.exports = { activate, deactivate };
