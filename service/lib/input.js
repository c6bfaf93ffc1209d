'use strict';

const { TEXT } = require('./messages');

// Answered as a "Fail" envelope with the given HTTP status.
class RequestError extends Error {
  constructor(httpStatus, message) {
    super(message);
    this.httpStatus = httpStatus;
  }
}

// Answered as a bare 401 with an empty body, whatever refused the request.
class Unauthorized extends Error {
  constructor(reason) {
    super(reason || 'unauthorized');
  }
}

function badRequest(message) {
  return new RequestError(400, message);
}

function isJsonType(contentType) {
  if (!contentType) return false;
  const type = contentType.split(';')[0].trim().toLowerCase();
  return type === 'application/json' || type.endsWith('+json');
}

// Reads the raw body captured for /api. Returns undefined when the request
// carries no body at all.
function readBody(req) {
  const raw = req.body;
  if (!Buffer.isBuffer(raw) || raw.length === 0) return undefined;
  if (!isJsonType(req.get('content-type'))) throw new RequestError(415, TEXT.unsupportedType);
  try {
    return JSON.parse(raw.toString('utf8'));
  } catch {
    throw badRequest(TEXT.badJson);
  }
}

function readObjectBody(req) {
  const body = readBody(req);
  if (body === undefined) throw badRequest('Request body is required');
  if (body === null || typeof body !== 'object' || Array.isArray(body)) {
    throw badRequest('Request body must be a JSON object');
  }
  return body;
}

const TYPE_NAMES = { string: 'text', boolean: 'true or false', integer: 'a whole number', object: 'an object' };

function hasType(value, type) {
  switch (type) {
    case 'string':
      return typeof value === 'string';
    case 'boolean':
      return typeof value === 'boolean';
    case 'integer':
      return typeof value === 'number' && Number.isSafeInteger(value);
    case 'object':
      return typeof value === 'object' && value !== null && !Array.isArray(value);
    default:
      throw new Error(`unknown type ${type}`);
  }
}

// A field of a JSON object: null and a missing key both count as absent.
function field(obj, key, type, { required = false, where = '' } = {}) {
  const value = obj[key];
  const label = where ? `${where}.${key}` : key;
  if (value === undefined || value === null) {
    if (required) throw badRequest(`Missing required field '${label}'`);
    return null;
  }
  if (!hasType(value, type)) throw badRequest(`Field '${label}' must be ${TYPE_NAMES[type]}`);
  return value;
}

function queryText(req, key, { required = true } = {}) {
  const value = req.query[key];
  if (value === undefined) {
    if (required) throw badRequest(`Missing query parameter '${key}'`);
    return null;
  }
  if (typeof value !== 'string') throw badRequest(`Query parameter '${key}' must be given once`);
  return value;
}

function queryInt(req, key, { required = true, min = 0, max = Number.MAX_SAFE_INTEGER } = {}) {
  const text = queryText(req, key, { required });
  if (text === null) return null;
  if (!/^-?\d+$/.test(text)) throw badRequest(`Query parameter '${key}' must be a whole number`);
  const n = Number(text);
  if (!Number.isSafeInteger(n) || n < min || n > max) {
    throw badRequest(`Query parameter '${key}' must be between ${min} and ${max}`);
  }
  return n;
}

module.exports = {
  RequestError,
  Unauthorized,
  badRequest,
  readBody,
  readObjectBody,
  field,
  queryText,
  queryInt,
  isJsonType,
};
