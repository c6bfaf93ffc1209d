'use strict';

const MAX_ENTRIES = 500;
const MAX_BODY_TEXT = 4000;
const SECRET_HEADERS = ['customtoken', 'authtoken', 'passwordtoken'];
const PLAIN_HEADERS = ['devicetoken', 'content-type'];
const REDACTED = '<redacted>';

function redactSecrets(value) {
  if (Array.isArray(value)) return value.map(redactSecrets);
  if (value && typeof value === 'object') {
    const out = {};
    for (const [k, v] of Object.entries(value)) {
      out[k] = /password|token/i.test(k) && v !== null ? REDACTED : redactSecrets(v);
    }
    return out;
  }
  return value;
}

function describeBody(raw) {
  if (!Buffer.isBuffer(raw) || raw.length === 0) return { body: null, bodyText: null };
  const text = raw.toString('utf8');
  try {
    return { body: redactSecrets(JSON.parse(text)), bodyText: null };
  } catch {
    return { body: null, bodyText: text.length > MAX_BODY_TEXT ? `${text.slice(0, MAX_BODY_TEXT)}…` : text };
  }
}

// What tests may want to check about the requests a client sent: the exact
// query text, which headers came, and the body. Secrets are replaced by a
// marker; the service token in the query as well.
class RequestLog {
  constructor() {
    this.entries = [];
  }

  middleware() {
    return (req, res, next) => {
      const at = new Date().toISOString();
      // The system's monotonic clock in milliseconds with a fraction, for latency figures measured
      // across processes (the wall clock may be set or slewed in between).
      const monotonicMs = Number(process.hrtime.bigint()) / 1e6;
      const url = req.originalUrl;
      const queryAt = url.indexOf('?');
      const path = queryAt < 0 ? url : url.slice(0, queryAt);
      const rawQuery = queryAt < 0 ? '' : url.slice(queryAt + 1);
      let logged = false;
      // 'finish' for an answered request; 'close' alone for one whose connection was dropped
      // before any answer (status null).
      const record = () => {
        if (logged) return;
        logged = true;
        const headers = {};
        for (const h of SECRET_HEADERS) if (req.headers[h] !== undefined) headers[h] = REDACTED;
        for (const h of PLAIN_HEADERS) if (req.headers[h] !== undefined) headers[h] = req.headers[h];
        this.entries.push({
          at,
          monotonicMs,
          method: req.method,
          path,
          rawQuery: rawQuery.replace(/(^|&)token=[^&]*/, `$1token=${REDACTED}`),
          headers,
          ...describeBody(req.body),
          status: res.writableFinished ? res.statusCode : null,
        });
        if (this.entries.length > MAX_ENTRIES) this.entries.splice(0, this.entries.length - MAX_ENTRIES);
      };
      res.on('finish', record);
      res.on('close', record);
      next();
    };
  }

  list({ path = null, method = null, limit = MAX_ENTRIES } = {}) {
    return this.entries
      .filter((e) => (path === null || e.path === path) && (method === null || e.method === method))
      .slice(-limit);
  }

  clear() {
    this.entries = [];
  }
}

module.exports = { RequestLog, redactSecrets };
