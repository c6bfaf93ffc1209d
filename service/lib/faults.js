'use strict';

const { badRequest } = require('./input');
const { sendJson, envelope } = require('./json');

const HTML_500 =
  '<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title></head>\n' +
  '<body><h1>Internal Server Error</h1><p>The server encountered an unexpected condition.</p></body></html>\n';

// What the next answer of a path turns into.
const KINDS = {
  unauthorized: (res) => res.status(401).end(),
  html500: (res) => res.status(500).type('text/html; charset=utf-8').send(HTML_500),
  // A 200 whose body breaks off in the middle of the envelope.
  malformed: (res) =>
    res.status(200).type('application/json; charset=utf-8').send('{"status":"Success","message":"Clip'),
  // A complete JSON object whose members have the wrong types.
  wrongTypes: (res) =>
    res.status(200).type('application/json; charset=utf-8').send('{"status":1,"message":["Success"],"content":"x"}'),
  // A body that is JSON but not an object.
  notObject: (res) => res.status(200).type('application/json; charset=utf-8').send('["Success"]'),
  status: (res, fault) => sendJson(res, fault.httpStatus, envelope('Fail', fault.message, null)),
  raw: (res, fault) => res.status(fault.httpStatus).type(fault.contentType).send(fault.body),
  // The connection is closed without any answer.
  drop: (res) => res.socket.destroy(),
  // A 200 whose body nests `size` arrays (100,000 unless given): a small body that breaks
  // readers which recurse.
  deep: (res, fault) =>
    res.status(200).type('application/json; charset=utf-8').send('['.repeat(fault.size) + ']'.repeat(fault.size)),
  // A 200 "Fail" envelope whose message is `bytes` characters long (10 MB unless given), sent
  // in pieces so that the service holds no copy of it.
  huge: (res, fault) => {
    const head = '{"status":"Fail","message":"';
    const tail = '","content":null}';
    const total = Math.max(fault.size, head.length + tail.length);
    res.status(200).type('application/json; charset=utf-8').set('Content-Length', String(total));
    res.write(head);
    const piece = 'x'.repeat(64 * 1024);
    let left = total - head.length - tail.length;
    const pump = () => {
      while (left > 0) {
        const n = Math.min(left, piece.length);
        left -= n;
        if (!res.write(n === piece.length ? piece : piece.slice(0, n))) return res.once('drain', pump);
      }
      return res.end(tail);
    };
    res.on('error', () => {});
    pump();
  },
  // A 200 that announces a body and sends only its first bytes, then never ends.
  endless: (res) => {
    res.status(200).type('application/json; charset=utf-8').set('Content-Length', '1000');
    res.write('{"status":"Success","message":"');
  },
  // A 200 that announces a body, sends half of it and resets the connection.
  reset: (res) => {
    res.status(200).type('application/json; charset=utf-8').set('Content-Length', '1000');
    res.write('{"status":"Success","message":"' + 'x'.repeat(400), () => {
      if (typeof res.socket?.resetAndDestroy === 'function') res.socket.resetAndDestroy();
      else res.socket?.destroy();
    });
  },
};

// The size of the generated bodies: nesting depth or length in bytes.
const SIZES = { deep: 100000, huge: 10 * 1024 * 1024 };

const ALIASES = { 401: 'unauthorized', 500: 'html500', delay: 'delay' };

// Faults armed through /dev/fault, each for the next `count` requests that
// match its path (and method, when one is given).
class FaultPlan {
  constructor() {
    this.faults = [];
    this.timers = new Set();
  }

  arm(spec) {
    if (!spec || typeof spec !== 'object') throw badRequest('Body must be a JSON object');
    const { path, method = null, count = 1 } = spec;
    const kind = ALIASES[spec.kind] || spec.kind;
    if (typeof path !== 'string' || !path.startsWith('/')) throw badRequest("'path' must be an absolute path such as /api/Clip/Insert");
    if (method !== null && typeof method !== 'string') throw badRequest("'method' must be text");
    if (!Number.isSafeInteger(count) || count < 1) throw badRequest("'count' must be a positive whole number");
    if (kind !== 'delay' && kind !== 'lostAnswer' && !KINDS[kind]) {
      throw badRequest(`'kind' must be one of: ${[...Object.keys(KINDS), 'delay', 'lostAnswer'].join(', ')}`);
    }
    const fault = { path, method: method && method.toUpperCase(), kind, remaining: count };
    if (kind === 'delay') {
      if (!Number.isSafeInteger(spec.delayMs) || spec.delayMs < 0 || spec.delayMs > 600000) {
        throw badRequest("'delayMs' must be a whole number of milliseconds up to 600000");
      }
      fault.delayMs = spec.delayMs;
    }
    if (kind === 'status' || kind === 'raw') {
      if (!Number.isSafeInteger(spec.httpStatus) || spec.httpStatus < 200 || spec.httpStatus > 599) {
        throw badRequest("'httpStatus' must be an HTTP status from 200 to 599");
      }
      fault.httpStatus = spec.httpStatus;
    }
    if (kind === 'status') fault.message = typeof spec.message === 'string' ? spec.message : 'Service Unavailable';
    if (SIZES[kind] !== undefined) {
      const size = spec.size === undefined ? SIZES[kind] : spec.size;
      if (!Number.isSafeInteger(size) || size < 1 || size > 256 * 1024 * 1024) {
        throw badRequest("'size' must be a whole number from 1 to 268435456");
      }
      fault.size = size;
    }
    if (kind === 'raw') {
      fault.body = typeof spec.body === 'string' ? spec.body : '';
      fault.contentType = typeof spec.contentType === 'string' ? spec.contentType : 'text/plain';
    }
    this.faults.push(fault);
    return { ...fault };
  }

  take(method, path) {
    const i = this.faults.findIndex((f) => f.path === path && (f.method === null || f.method === method));
    if (i < 0) return null;
    const fault = this.faults[i];
    fault.remaining -= 1;
    if (fault.remaining === 0) this.faults.splice(i, 1);
    return fault;
  }

  list() {
    return this.faults.map((f) => ({ ...f }));
  }

  clear() {
    this.faults = [];
    for (const t of this.timers) clearTimeout(t);
    this.timers.clear();
  }

  middleware() {
    return (req, res, next) => {
      if (req.path.startsWith('/dev/')) return next();
      const fault = this.take(req.method, req.path);
      if (!fault) return next();
      if (fault.kind === 'lostAnswer') {
        // The request is carried out (a clip stored, say); then the connection is reset in
        // place of the answer.
        res.write = () => true;
        res.end = () => {
          if (typeof res.socket?.resetAndDestroy === 'function') res.socket.resetAndDestroy();
          else res.socket?.destroy();
          return res;
        };
        return next();
      }
      if (fault.kind === 'delay') {
        const timer = setTimeout(() => {
          this.timers.delete(timer);
          next();
        }, fault.delayMs);
        this.timers.add(timer);
        return undefined;
      }
      return KINDS[fault.kind](res, fault);
    };
  }
}

module.exports = { FaultPlan };
