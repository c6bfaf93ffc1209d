'use strict';

const { describe, it, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const { request, writtenClip } = require('../test_support/harness');

const SERVER = path.join(__dirname, '..', 'server.js');

// Starts server.js and waits for its ready line on standard output.
function launch(args, { timeoutMs = 10000 } = {}) {
  const child = spawn(process.execPath, [SERVER, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  const stdoutLines = [];
  let stderr = '';
  child.stderr.on('data', (d) => {
    stderr += d;
  });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const ready = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ready line; stderr: ${stderr}`)), timeoutMs);
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
      stdoutLines.push(line);
      const m = /^READY rest=(\d+) socket=(\d+)$/.exec(line);
      if (m) {
        clearTimeout(timer);
        resolve({ restPort: Number(m[1]), socketPort: Number(m[2]) });
      }
    });
    exited.then(({ code }) => {
      clearTimeout(timer);
      reject(new Error(`exited with ${code} before ready; stderr: ${stderr}`));
    });
  });
  return { child, ready, exited, stdoutLines, stderr: () => stderr };
}

function asService(ports) {
  return { restBase: `http://127.0.0.1:${ports.restPort}`, ...ports };
}

describe('command line', () => {
  const children = [];
  const dirs = [];
  after(() => {
    for (const c of children) if (c.exitCode === null && c.signalCode === null) c.kill('SIGKILL');
    for (const d of dirs) fs.rmSync(d, { recursive: true, force: true });
  });

  function start(args) {
    const run = launch(args);
    children.push(run.child);
    return run;
  }

  it('prints one ready line with the chosen free ports and stops cleanly on SIGTERM', async () => {
    const run = start(['--rest-port', '0', '--socket-port', '0']);
    const ports = await run.ready;
    assert.ok(ports.restPort > 0 && ports.socketPort > 0);
    assert.notEqual(ports.restPort, ports.socketPort);
    const page = await request(asService(ports), 'GET', '/status');
    assert.equal(page.status, 200);
    run.child.kill('SIGTERM');
    assert.deepEqual(await run.exited, { code: 0, signal: null });
    assert.deepEqual(run.stdoutLines, [`READY rest=${ports.restPort} socket=${ports.socketPort}`]);
  });

  it('takes other tokens and ping settings from its options', async () => {
    const run = start([
      '--rest-port', '0', '--socket-port', '0',
      '--service-token', 'svc-other', '--client-token', 'cli-other', '--ping-interval', '1234', '--ping-timeout', '567',
    ]);
    const service = asService(await run.ready);
    const headers = { CustomToken: 'cli-other', 'Content-Type': 'application/json' };
    const list = (token) => request(service, 'GET', '/api/Device/Select/List', { query: { token, email: 'x@y.test' }, headers });
    assert.equal((await list('svc-other')).status, 200);
    assert.equal((await list('oFUwyYpeXx7WavR2OnSmSghdHreEN9')).status, 401);
    const handshake = await fetch(`http://127.0.0.1:${service.socketPort}/socket.io/?EIO=3&transport=polling`);
    const text = await handshake.text();
    assert.match(text, /"pingInterval":1234/);
    assert.match(text, /"pingTimeout":567/);
  });

  it('refuses unknown options and bad ports', async () => {
    const cases = [['--bogus'], ['--rest-port', 'abc'], ['--rest-port', '70000'], ['--data']];
    const codes = await Promise.all(
      cases.map((args) => {
        const child = spawn(process.execPath, [SERVER, ...args], { stdio: 'ignore' });
        children.push(child);
        return new Promise((resolve) => child.on('exit', resolve));
      }),
    );
    assert.deepEqual(codes, cases.map(() => 2));
  });

  it('fails with a message when a port is taken', async () => {
    const first = start(['--rest-port', '0', '--socket-port', '0']);
    const { restPort } = await first.ready;
    const second = launch(['--rest-port', String(restPort), '--socket-port', '0']);
    children.push(second.child);
    await assert.rejects(second.ready, /exited with 1/);
    assert.match(second.stderr(), /cannot listen/);
  });

  it('keeps its state in --data across a hard kill, written whole', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'relavo-service-'));
    dirs.push(dir);
    const first = start(['--rest-port', '0', '--socket-port', '0', '--data', dir]);
    const service = asService(await first.ready);
    const seeded = await request(service, 'POST', '/dev/seed', { body: { email: 'keep@data.test', password: 'keep-password' } });
    const session = seeded.json.content;
    for (const text of ['one', 'two', 'three']) {
      await request(service, 'POST', '/api/Clip/Insert', {
        headers: { AuthToken: session.accessToken, DeviceToken: session.deviceId },
        body: writtenClip(session, { Content: text }),
      });
      // After every answer the file on disk is complete JSON.
      const onDisk = JSON.parse(fs.readFileSync(path.join(dir, 'state.json'), 'utf8'));
      assert.ok(onDisk.clips.some((c) => c.content === text));
    }
    await request(service, 'PUT', '/dev/version', { body: { version: '9.0.0' } });
    const raw = fs.readFileSync(path.join(dir, 'state.json'), 'utf8');
    assert.ok(!raw.includes('keep-password'), 'no password in the data file');
    assert.ok(!raw.includes(session.accessToken), 'no access token in the data file');
    assert.deepEqual(fs.readdirSync(dir), ['state.json']);

    first.child.kill('SIGKILL');
    await first.exited;
    const second = start(['--rest-port', '0', '--socket-port', '0', '--data', dir]);
    const again = asService(await second.ready);
    const list = await request(again, 'GET', '/api/Clip/Select/List', {
      query: { nextPage: 0, rowCount: 10, value: '' },
      headers: { AuthToken: session.accessToken, DeviceToken: session.deviceId },
    });
    assert.equal(list.status, 200, 'the session survives the restart');
    assert.deepEqual(list.json.content.map((c) => c.content), ['three', 'two', 'one']);
    const version = await request(again, 'GET', '/dev/version');
    assert.equal(version.json.content.version, '9.0.0');
  });

  it('refuses a data file it cannot read', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'relavo-service-'));
    dirs.push(dir);
    fs.writeFileSync(path.join(dir, 'state.json'), '{"format": 1, "users": [');
    const run = launch(['--rest-port', '0', '--socket-port', '0', '--data', dir]);
    children.push(run.child);
    await assert.rejects(run.ready, /exited with 1/);
    assert.match(run.stderr(), /cannot read/);
  });
});
