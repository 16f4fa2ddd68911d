// Drives `vel_checker --lsp` with an independent client of the protocol
// (vscode-languageserver-protocol over vscode-jsonrpc, as VS Code's own
// clients use it) through a pipe, and with raw bytes for the frames no
// client library would send. Checks the lifecycle and its errors, the
// position encodings, diagnostics at their UTF-16 places after CJK text in a
// GBK file, hover, definition and a suppress action applied.
//
//   node check-protocol.mjs --checker PATH [--emulator PROGRAM] [--client FOLDER]
// --emulator runs the checker through a program (Wine's for vel_checker.exe);
// paths are then given to it as Z: paths, as Wine maps the root.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import rpcModule from 'vscode-languageserver-protocol/node';
const rpc = rpcModule;

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const checker = option('--checker');
const emulator = option('--emulator', '');
const sample = option('--client', path.join(root, 'examples', 'client'));
if (!checker) {
  console.error('usage: node check-protocol.mjs --checker PATH [--emulator PROGRAM] [--client FOLDER]');
  process.exit(2);
}

let failures = 0;
function check(condition, what, detail) {
  if (condition) {
    console.log(`ok   ${what}`);
  } else {
    failures++;
    console.log(`FAIL ${what}${detail === undefined ? '' : ': ' + JSON.stringify(detail)}`);
  }
}

// The file: URI the checker takes for a path (a Z: path under Wine).
function uriOf(p) {
  const shown = emulator ? 'Z:' + p : p;
  return 'file://' + (shown.startsWith('/') ? '' : '/') + shown.split('/').map(encodeURIComponent).join('/')
    .replace(/^(\/?)Z%3A/, '$1Z:');
}

// The checker as a child with piped stdio.
function startChecker() {
  const [program, args] = emulator ? [emulator, [checker, '--lsp']] : [checker, ['--lsp']];
  const child = spawn(program, args, { stdio: ['pipe', 'pipe', 'inherit'] });
  child.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  return child;
}

// Waits for a promise at most ms milliseconds; 'timeout' when it does not settle.
function within(promise, ms) {
  return Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve('timeout'), ms))]);
}
const kWait = emulator ? 60000 : 15000;

// A framed message.
function frame(message) {
  const body = Buffer.from(JSON.stringify(message), 'utf8');
  return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]);
}

// The bodies of the framed messages in a buffer.
function bodies(buffer) {
  const out = [];
  let at = 0;
  while (at < buffer.length) {
    const end = buffer.indexOf('\r\n\r\n', at);
    if (end < 0) break;
    const length = Number(/Content-Length: (\d+)/i.exec(buffer.subarray(at, end).toString())[1]);
    out.push(JSON.parse(buffer.subarray(end + 4, end + 4 + length).toString('utf8')));
    at = end + 4 + length;
  }
  return out;
}

// Writes raw bytes in one write, closes the input, and gives what came back and how it ended.
async function raw(bytes) {
  const child = startChecker();
  const chunks = [];
  child.stdout.on('data', (d) => chunks.push(d));
  child.stdin.on('error', () => {});
  child.stdin.end(bytes);
  const ended = await within(child.exited, kWait);
  if (ended === 'timeout') child.kill('SIGKILL');
  return { ended, messages: bodies(Buffer.concat(chunks)) };
}

const initialize = { jsonrpc: '2.0', id: 1, method: 'initialize', params: { capabilities: {} } };

async function rawCases() {
  let r = await raw(Buffer.concat([frame({ jsonrpc: '2.0', id: 7, method: 'textDocument/hover', params: {} }),
    frame({ jsonrpc: '2.0', method: 'exit' })]));
  check(r.messages[0]?.error?.code === -32002, 'a request before initialize: -32002', r.messages[0]);
  check(r.ended.code === 1, 'exit without shutdown: status 1', r.ended);

  const notJson = Buffer.from('Content-Length: 9\r\n\r\n{"jsonrpc');
  r = await raw(Buffer.concat([notJson, frame(initialize), frame({ jsonrpc: '2.0', id: 2, method: 'shutdown' }),
    frame({ jsonrpc: '2.0', method: 'exit' })]));
  check(r.messages[0]?.error?.code === -32700 && r.messages[0].id === null, 'a body that is not JSON: -32700',
    r.messages[0]);
  check(r.messages[1]?.result?.capabilities !== undefined && r.messages[2]?.result === null,
    'the server goes on after it', r.messages.slice(1));
  check(r.ended.code === 0, 'shutdown then exit: status 0', r.ended);

  // Read in one piece, the cancel reaches the request before it is answered.
  const uri = uriOf(path.join(sample, 'ini', 'EffectChange.ini'));
  r = await raw(Buffer.concat([frame(initialize),
    frame({ jsonrpc: '2.0', id: 'h', method: 'textDocument/documentSymbol', params: { textDocument: { uri } } }),
    frame({ jsonrpc: '2.0', method: '$/cancelRequest', params: { id: 'h' } }),
    frame({ jsonrpc: '2.0', method: 'exit' })]));
  const cancelled = r.messages.find((m) => m.id === 'h');
  check(cancelled?.error?.code === -32800, '$/cancelRequest: -32800 for the cancelled request', cancelled);

  for (const [what, bytes] of [
    ['a header without Content-Length', Buffer.from('Content-Type: x\r\n\r\n{}')],
    ['a length past the limit', Buffer.from('Content-Length: 99999999999\r\n\r\n{}')],
    ['the end of input mid-message', Buffer.concat([frame(initialize), Buffer.from('Content-Length: 50\r\n\r\n{"js')])],
  ]) {
    r = await raw(bytes);
    check(r.ended !== 'timeout' && r.ended.code === 1 && r.ended.signal === null, `${what}: a clean end, status 1`,
      r.ended);
  }
}

// A copy of the sample client below a new folder; its path.
function copyClient() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vel-lsp-protocol-'));
  fs.cpSync(sample, path.join(dir, 'client'), { recursive: true });
  return { dir, folder: path.join(dir, 'client') };
}

async function clientCases() {
  const { dir, folder } = copyClient();
  const child = startChecker();
  const connection = rpc.createProtocolConnection(new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin));
  const published = [];
  let onPublish = () => {};
  connection.onNotification(rpc.PublishDiagnosticsNotification.type, (params) => {
    published.push(params);
    onPublish(params);
  });
  connection.listen();
  const nextPublish = (uri) => new Promise((resolve) => {
    onPublish = (params) => { if (params.uri === uri) resolve(params); };
  });
  try {
    const init = await connection.sendRequest(rpc.InitializeRequest.type, {
      processId: process.pid, rootUri: uriOf(folder), capabilities: { general: { positionEncodings: ['utf-16'] } },
      workspaceFolders: [{ uri: uriOf(folder), name: 'client' }] });
    check(init.capabilities.positionEncoding === 'utf-16', 'initialize: UTF-16 positions unless utf-8 is offered');
    check(init.capabilities.hoverProvider && init.capabilities.definitionProvider &&
      init.capabilities.codeActionProvider && init.capabilities.documentSymbolProvider &&
      init.capabilities.completionProvider, 'initialize: the requests served', init.capabilities);
    connection.sendNotification(rpc.InitializedNotification.type, {});

    let error = await connection.sendRequest('vel/noSuchMethod', {}).catch((e) => e);
    check(error?.code === -32601, 'an unknown method: -32601', error);
    connection.sendNotification('vel/noSuchNotification', {});
    error = await connection.sendRequest(rpc.HoverRequest.type, { textDocument: {} }).catch((e) => e);
    check(error?.code === -32602, 'missing params: -32602 (and the unknown notification was ignored)', error);

    // The selection file as the author's editor decodes it (GBK), with a
    // misspelt key after the CJK section name.
    const file = path.join(folder, 'ini', 'AniSelection.ini');
    const uri = uriOf(file);
    const text = new TextDecoder('gbk').decode(fs.readFileSync(file)).replace('Ani1=Face1s', 'Ani1=Face1s 1 2 3 4\nani2=x');
    let waiting = nextPublish(uri);
    connection.sendNotification(rpc.DidOpenTextDocumentNotification.type,
      { textDocument: { uri, languageId: 'ini', version: 1, text } });
    let diagnostics = (await within(waiting, kWait)).diagnostics;
    const lines = text.split('\n');
    const misspelt = lines.findIndex((l) => l.startsWith('ani2=x'));
    const near = diagnostics.find((d) => d.code === 'VL302');
    check(near && near.range.start.line === misspelt && near.range.start.character === 0 &&
      near.range.end.character === 4 && near.severity === 1 && near.source === 'vel_checker' &&
      /checks\.md#vl302-key-never-matches$/.test(near.codeDescription.href),
      'diagnostics: VL302 over the misspelt key, with its link', diagnostics);
    // Hover on the CJK entry section.
    const cjkLine = lines.findIndex((l) => l.startsWith('[玩家头像一]'));
    const hover = await connection.sendRequest(rpc.HoverRequest.type,
      { textDocument: { uri }, position: { line: cjkLine, character: 3 } });
    check(/entry `Face1`/.test(hover?.contents?.value) && /\| 1 \(800\) \| Ani1 \| `Face1s` \| 1 x 2 \| 3, 4 \|/.test(hover.contents.value),
      'hover: what the manager gives for the CJK entry in each mode', hover);

    // The 1024 table: a repeated key's definition is its first line.
    const effects = path.join(folder, 'ini', 'My3DEffect1024.ini');
    const effectsUri = uriOf(effects);
    const effectText = new TextDecoder('gbk').decode(fs.readFileSync(effects)).replace(/\[Teleport\](\r?\n)/, '[Teleport]$1OffsetZ=1$1');
    waiting = nextPublish(effectsUri);
    connection.sendNotification(rpc.DidOpenTextDocumentNotification.type,
      { textDocument: { uri: effectsUri, languageId: 'ini', version: 1, text: effectText } });
    diagnostics = (await within(waiting, kWait)).diagnostics;
    const repeat = diagnostics.find((d) => d.code === 'VL304');
    const effectLines = effectText.split(/\r?\n/);
    const first = effectLines.findIndex((l, i) => l === 'OffsetZ=1' && effectLines[i - 1] === '[Teleport]');
    check(repeat && repeat.relatedInformation?.[0]?.location.range.start.line === first &&
      /counts/.test(repeat.relatedInformation[0].message), 'diagnostics: a repeated key relates the first one', repeat);
    const definition = await connection.sendRequest(rpc.DefinitionRequest.type,
      { textDocument: { uri: effectsUri }, position: repeat.range.start });
    check(Array.isArray(definition) && definition[0]?.range.start.line === first && definition[0].uri === effectsUri,
      'definition: a repeated key goes to the line that counts', definition);

    // The suppress action, applied as an editor applies it, silences the finding.
    const actions = await connection.sendRequest(rpc.CodeActionRequest.type,
      { textDocument: { uri }, range: near.range, context: { diagnostics: [near] } });
    const suppress = actions.find((a) => a.title === 'suppress VL302 on this line');
    check(suppress?.kind === 'quickfix', 'codeAction: suppress VL302 on this line', actions);
    const edit = suppress.edit.changes[uri][0];
    const applied = lines.slice(0, edit.range.start.line).concat([edit.newText.replace(/\n$/, '')],
      lines.slice(edit.range.start.line)).join('\n');
    waiting = nextPublish(uri);
    connection.sendNotification(rpc.DidChangeTextDocumentNotification.type,
      { textDocument: { uri, version: 2 }, contentChanges: [{ text: applied }] });
    const after = await within(waiting, kWait);
    check(after.version === 2 && !after.diagnostics.some((d) => d.code === 'VL302'),
      'didChange: re-published without the suppressed finding', after);

    await connection.sendRequest(rpc.ShutdownRequest.type);
    connection.sendNotification(rpc.ExitNotification.type);
    const ended = await within(child.exited, kWait);
    check(ended.code === 0, 'shutdown then exit: status 0', ended);
  } finally {
    connection.dispose();
    child.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  }

  // utf-8 offered: positions in bytes.
  const second = startChecker();
  const c2 = rpc.createProtocolConnection(new rpc.StreamMessageReader(second.stdout),
    new rpc.StreamMessageWriter(second.stdin));
  c2.listen();
  const init = await c2.sendRequest(rpc.InitializeRequest.type,
    { processId: null, rootUri: null, capabilities: { general: { positionEncodings: ['utf-8', 'utf-16'] } } });
  check(init.capabilities.positionEncoding === 'utf-8', 'initialize: utf-8 when the client offers it');
  c2.dispose();
  second.kill();
}

await rawCases();
await clientCases();
console.log(failures === 0 ? 'all protocol checks passed' : `${failures} protocol checks failed`);
process.exit(failures === 0 ? 0 : 1);
