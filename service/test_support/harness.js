'use strict';

// Shared helpers of the service tests. Lives outside test/ because the test
// runner treats every script under test/ as a test file.

const ioClient = require('socket.io-client');
const { startService } = require('../lib/service');
const { DEFAULTS } = require('../lib/defaults');

const SERVICE_TOKEN = DEFAULTS.serviceToken;
const CLIENT_TOKEN = DEFAULTS.clientToken;
const DEVICE = 'MACHINE-1234/*~*/YWJj';

async function startTestService(options = {}) {
  const logs = [];
  const service = await startService({
    restPort: 0,
    socketPort: 0,
    log: (line) => logs.push(line),
    ...options,
  });
  service.logs = logs;
  service.restBase = `http://127.0.0.1:${service.restPort}`;
  service.socketUrl = `http://127.0.0.1:${service.socketPort}`;
  return service;
}

function queryString(query) {
  if (!query) return '';
  const parts = Object.entries(query)
    .filter(([, v]) => v !== undefined)
    .map(([k, v]) => `${encodeURIComponent(k)}=${encodeURIComponent(String(v))}`);
  return parts.length ? `?${parts.join('&')}` : '';
}

// One HTTP exchange. `body` is sent as JSON unless `rawBody` is given.
async function request(service, method, path, { query, headers = {}, body, rawBody } = {}) {
  const init = { method, headers: { ...headers } };
  if (rawBody !== undefined) {
    init.body = rawBody;
  } else if (body !== undefined) {
    init.body = JSON.stringify(body);
    if (!Object.keys(init.headers).some((h) => h.toLowerCase() === 'content-type')) {
      init.headers['Content-Type'] = 'application/json';
    }
  }
  const res = await fetch(`${service.restBase}${path}${queryString(query)}`, init);
  const text = await res.text();
  let json = null;
  try {
    json = text ? JSON.parse(text) : null;
  } catch {
    json = null;
  }
  return { status: res.status, headers: res.headers, text, json };
}

function anonymousHeaders() {
  return { CustomToken: CLIENT_TOKEN, 'Content-Type': 'application/json' };
}

function sessionHeaders(session, extra = {}) {
  return { AuthToken: session.accessToken, DeviceToken: session.deviceId, 'Content-Type': 'application/json', ...extra };
}

// The client's two header sets, bound to one service.
function clientFor(service) {
  return {
    anon(method, path, { query = {}, ...rest } = {}) {
      return request(service, method, `/api${path}`, {
        query: { token: SERVICE_TOKEN, ...query },
        headers: anonymousHeaders(),
        ...rest,
      });
    },
    session(session, method, path, { headers = {}, ...rest } = {}) {
      return request(service, method, `/api${path}`, { headers: sessionHeaders(session, headers), ...rest });
    },
    dev(method, path, body) {
      return request(service, method, `/dev${path}`, body === undefined ? {} : { body });
    },
    async seed(spec = {}) {
      const res = await request(service, 'POST', '/dev/seed', { body: spec });
      if (res.status !== 200) throw new Error(`seed failed: ${res.text}`);
      return res.json.content;
    },
    async lastCode(email, mode) {
      const res = await request(service, 'GET', '/dev/mail', { query: { email, mode } });
      if (res.status !== 200) throw new Error(`no mail for ${email}: ${res.text}`);
      return res.json.content.code;
    },
  };
}

// The written clip form that the desktop client uploads.
function writtenClip(session, fields = {}) {
  return {
    Id: null,
    UserId: session.user.id,
    socketId: null,
    UserEmail: session.user.email,
    DeviceId: session.deviceId,
    DeviceName: null,
    ContentType: 'text',
    Content: 'hello',
    DeviceOS: 'Windows',
    IsEncrypted: false,
    UserGroupId: null,
    IsFavourite: false,
    CreatedDate: null,
    UpdatedDate: null,
    Action: null,
    ...fields,
  };
}

async function waitFor(check, { timeoutMs = 5000, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setImmediate(resolve));
  }
}

// Collects the events of one kind from an emitter and hands them out in
// order, waiting with a deadline when none is there yet.
class EventQueue {
  constructor(emitter, event) {
    this.items = [];
    this.waiters = [];
    emitter.on(event, (payload) => {
      const item = { payload, at: performance.now() };
      const waiter = this.waiters.shift();
      if (waiter) waiter.resolve(item);
      else this.items.push(item);
    });
  }

  next(timeoutMs = 5000) {
    if (this.items.length) return Promise.resolve(this.items.shift());
    return new Promise((resolve, reject) => {
      const waiter = { resolve: (item) => { clearTimeout(timer); resolve(item); } };
      const timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        reject(new Error('timed out waiting for an event'));
      }, timeoutMs);
      this.waiters.push(waiter);
    });
  }

  get pending() {
    return this.items.length;
  }
}

// A socket.io-client 2 peer configured like the desktop client: websocket
// only, with the extra handshake header.
function connectPeer(service, options = {}) {
  const socket = ioClient(service.socketUrl, {
    path: '/socket.io',
    transports: ['websocket'],
    extraHeaders: { foo: 'bar' },
    forceNew: true,
    reconnectionDelay: 20,
    reconnectionDelayMax: 50,
    ...options,
  });
  const clips = new EventQueue(socket, 'Cliplistener');
  const connects = new EventQueue(socket, 'connect');
  return { socket, clips, connects };
}

function register(socket, userId) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('Register was not acknowledged')), 5000);
    socket.emit('Register', { userid: String(userId) }, (answer) => {
      clearTimeout(timer);
      resolve(answer);
    });
  });
}

module.exports = {
  SERVICE_TOKEN,
  CLIENT_TOKEN,
  DEVICE,
  startTestService,
  request,
  clientFor,
  writtenClip,
  waitFor,
  EventQueue,
  connectPeer,
  register,
  anonymousHeaders,
  sessionHeaders,
};
