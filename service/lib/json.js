'use strict';

const crypto = require('node:crypto');

// A number that must go out with a fraction (0.0, 60.0), the way a typed
// service writes a double. JSON.stringify alone would write 0 and 60, which a
// strict reader of a floating-point field may refuse.
class Real {
  constructor(value) {
    this.value = Number(value);
  }
}

function real(value) {
  return value === null || value === undefined ? null : new Real(value);
}

function formatReal(n) {
  if (!Number.isFinite(n)) return '0.0';
  if (Number.isInteger(n) && Math.abs(n) < 1e15) return n.toFixed(1);
  return String(n);
}

// The tag carries a per-process nonce so that no clip text can imitate it.
const REAL_TAG = `\u0000real:${crypto.randomBytes(6).toString('hex')}:`;
const REAL_TAG_IN_JSON = JSON.stringify(REAL_TAG).slice(1, -1);
const REAL_PATTERN = new RegExp(`"${REAL_TAG_IN_JSON.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&')}([^"]*)"`, 'g');

function toJsonText(value) {
  let tagged = false;
  const text = JSON.stringify(value, (_key, v) => {
    if (v instanceof Real) {
      tagged = true;
      return REAL_TAG + formatReal(v.value);
    }
    return v;
  });
  return tagged ? text.replace(REAL_PATTERN, (_m, number) => number) : text;
}

// Times go out as ISO 8601 in UTC without a zone designator
// (2024-03-05T20:00:00), the form the clients were written against.
function isoDate(ms) {
  if (ms === null || ms === undefined) return null;
  return new Date(ms).toISOString().slice(0, 19);
}

function envelope(status, message, content) {
  return { status, message, content: content === undefined ? null : content };
}

function sendJson(res, httpStatus, body) {
  const text = toJsonText(body);
  res.status(httpStatus);
  res.set('Content-Type', 'application/json; charset=utf-8');
  res.send(text);
}

function success(res, message, content) {
  sendJson(res, 200, envelope('Success', message, content));
}

function fail(res, message, content, httpStatus = 200) {
  sendJson(res, httpStatus, envelope('Fail', message, content));
}

module.exports = { Real, real, toJsonText, isoDate, envelope, sendJson, success, fail };
