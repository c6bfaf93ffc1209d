'use strict';

const express = require('express');
const { success, fail, isoDate } = require('./json');
const { badRequest } = require('./input');
const { hashPassword, newAccessToken, tokenDigest } = require('./secrets');
const { userJson, planJson, deviceJson, clipJson } = require('./records');
const accounts = require('./accounts');
const { updateJson } = require('./api');
const { LOCK_SEPARATOR } = require('./records');

function isLoopback(address) {
  if (typeof address !== 'string') return false;
  const a = address.startsWith('::ffff:') ? address.slice(7) : address;
  return a === '::1' || /^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(a);
}

function body(req) {
  const b = req.body;
  if (b === undefined) return {};
  if (b === null || typeof b !== 'object' || Array.isArray(b)) throw badRequest('Body must be a JSON object');
  return b;
}

function optional(obj, key, check, description) {
  const v = obj[key];
  if (v === undefined || v === null) return null;
  if (!check(v)) throw badRequest(`'${key}' must be ${description}`);
  return v;
}

const isText = (v) => typeof v === 'string';
const isCount = (v) => Number.isSafeInteger(v) && v >= 0;
const isBool = (v) => typeof v === 'boolean';
const isObject = (v) => typeof v === 'object' && !Array.isArray(v);

function emailQuery(req) {
  const email = req.query.email;
  if (typeof email !== 'string' || email === '') throw badRequest("Query parameter 'email' is required");
  return email;
}

// A plan of the user's own when a test asks for other limits than the
// standard plans have.
function planFor(ctx, spec) {
  const { store } = ctx;
  const planRef = optional(spec, 'plan', (v) => isText(v) || isCount(v), 'a plan name or number') ?? 1;
  const base = store.planByIdOrName(planRef);
  if (!base) throw badRequest(`Unknown plan '${planRef}'`);
  const limits = optional(spec, 'limits', isObject, 'an object') ?? {};
  const overrides = {};
  for (const key of ['clipCount', 'deviceCount', 'favouriteCount', 'userGroupCount']) {
    const v = optional(limits, key, isCount, 'a whole number');
    if (v !== null) overrides[key] = v;
  }
  if (Object.keys(overrides).length === 0) return base;
  const now = store.now();
  const plan = { ...base, ...overrides, id: store.nextId('plan'), createdDate: now, updatedDate: now };
  store.state.plans.push(plan);
  return plan;
}

function readSeedClip(item, index) {
  if (typeof item === 'string') return { content: item, isFavourite: false, isEncrypted: false };
  if (!item || !isObject(item)) throw badRequest(`clips[${index}] must be text or an object`);
  const content = optional(item, 'content', isText, 'text');
  if (content === null) throw badRequest(`clips[${index}].content is required`);
  return {
    content,
    isFavourite: optional(item, 'isFavourite', isBool, 'true or false') ?? false,
    isEncrypted: optional(item, 'isEncrypted', isBool, 'true or false') ?? false,
    title: optional(item, 'title', isText, 'text'),
    deviceOS: optional(item, 'deviceOS', isText, 'text'),
    deviceId: optional(item, 'deviceId', isText, 'text'),
    deviceName: optional(item, 'deviceName', isText, 'text'),
  };
}

// Seeded clips go in directly, oldest first, without limits or events.
function seedClips(ctx, user, device, items) {
  const { store } = ctx;
  const ids = [];
  for (const item of items) {
    const now = store.now();
    const clip = {
      id: store.nextId('clip'),
      userId: user.id,
      socketId: null,
      userEmail: user.email,
      deviceId: item.deviceId ?? (device ? device.deviceId : null),
      deviceName: item.deviceName ?? (device ? device.deviceName : null),
      contentType: 'text',
      content: item.isEncrypted ? null : item.content,
      title: item.isEncrypted ? item.title ?? 'Locked Clip' : null,
      lockOwner: item.isEncrypted ? user.id : null,
      lockedText: item.isEncrypted ? item.content : null,
      deviceOS: item.deviceOS ?? (device ? device.os : 'Windows'),
      isEncrypted: item.isEncrypted,
      userGroupId: null,
      isFavourite: item.isFavourite,
      createdDate: now,
      updatedDate: now,
    };
    store.state.clips.push(clip);
    ids.push(clip.id);
  }
  return ids;
}

function buildDev(ctx) {
  const { store } = ctx;
  const router = express.Router({ caseSensitive: true, strict: true });

  router.use((req, res, next) => {
    if (!isLoopback(req.socket.remoteAddress)) return fail(res, 'The /dev endpoints answer loopback callers only', null, 403);
    return next();
  });
  router.use(express.json({ limit: '64mb' }));

  // Mail

  router.get('/mail', (req, res) => {
    const email = emailQuery(req);
    const modeText = req.query.mode;
    if (modeText !== undefined && !/^[012]$/.test(modeText)) throw badRequest("'mode' must be 0, 1 or 2");
    const mode = modeText === undefined ? null : Number(modeText);
    const mail = store.lastMail(email, mode);
    if (!mail) return fail(res, `No code was mailed to ${email}`, null, 404);
    return success(res, 'Last mailed code', mailJson(mail));
  });

  router.get('/mails', (req, res) => {
    const email = typeof req.query.email === 'string' ? req.query.email.trim().toLowerCase() : null;
    const mails = store.state.mails.filter((m) => email === null || m.emailKey === email);
    return success(res, 'Mailed codes', mails.map(mailJson));
  });

  router.post('/mail/expire', (req, res) => {
    const email = optional(body(req), 'email', isText, 'text');
    if (email === null) throw badRequest("'email' is required");
    return success(res, 'Codes expired', { expired: accounts.expireCodes(ctx, email) });
  });

  // Version offer

  const setVersion = (req, res) => {
    const b = body(req);
    const updateType = optional(b, 'updateType', isText, 'text') ?? 'Patch';
    const offer = {
      id: 1,
      platform: optional(b, 'platform', isText, 'text') ?? 'Desktop',
      os: optional(b, 'os', isText, 'text') ?? 'Windows',
      version: optional(b, 'version', isText, 'text') ?? '4.1.0',
      updateType,
      releaseNote:
        optional(b, 'releaseNote', isText, 'text') ??
        '<p>What is new:</p><ul><li>Faster sync</li><li>Bug fixes</li></ul>',
      downloadLink: optional(b, 'downloadLink', isText, 'text') ?? `http://127.0.0.1:${ctx.restPort()}/Windows`,
      createdDate: optional(b, 'createdDate', isText, 'text') ?? isoDate(store.now()),
      once: optional(b, 'once', isBool, 'true or false') ?? false,
    };
    store.state.updateOffer = offer;
    store.commit();
    return success(res, 'Version offer set', { ...updateJson(offer), once: offer.once });
  };
  router.put('/version', setVersion);
  router.post('/version', setVersion);

  router.get('/version', (req, res) => {
    const offer = store.state.updateOffer;
    return success(res, offer ? 'Version offer' : 'No version offer', offer ? { ...updateJson(offer), once: offer.once } : null);
  });

  router.delete('/version', (req, res) => {
    store.state.updateOffer = null;
    store.commit();
    return success(res, 'Version offer removed');
  });

  // Faults

  router.post('/fault', (req, res) => success(res, 'Fault armed', ctx.faults.arm(body(req))));
  router.get('/faults', (req, res) => success(res, 'Armed faults', ctx.faults.list()));
  // Requests held by a `delay` fault and not yet carried out.
  router.get('/faults/delayed', (req, res) => success(res, 'Delayed requests', { count: ctx.faults.timers.size }));
  router.delete('/faults', (req, res) => {
    ctx.faults.clear();
    return success(res, 'Faults cleared');
  });

  // Real-time connections

  router.get('/sockets', (req, res) => success(res, 'Socket connections', ctx.realtime.listConnections()));
  router.get('/sockets/count', (req, res) => {
    const text = req.query.userId;
    if (text !== undefined && !(typeof text === 'string' && /^[1-9]\d{0,15}$/.test(text))) {
      throw badRequest("'userId' must be a user number");
    }
    return success(res, 'Socket connection counts', ctx.realtime.counts(text === undefined ? null : Number(text)));
  });
  router.post('/sockets/drop', (req, res) => {
    const mode = optional(body(req), 'mode', isText, 'text') ?? 'close';
    if (!['close', 'terminate', 'disconnect'].includes(mode)) {
      throw badRequest("'mode' must be close, terminate or disconnect");
    }
    return success(res, 'Sockets dropped', { dropped: ctx.realtime.drop(mode) });
  });

  // Real-time faults and counters: server-side ends of one user's
  // connections, raw events, and the "Register" frames received.

  const userIdIn = (value, where) => {
    if (!(Number.isSafeInteger(value) && value > 0)) throw badRequest(`'${where}' must be a user number`);
    return value;
  };

  router.get('/sockets/registers', (req, res) => {
    const text = req.query.userId;
    if (text !== undefined && !(typeof text === 'string' && /^[1-9]\d{0,15}$/.test(text))) {
      throw badRequest("'userId' must be a user number");
    }
    return success(res, 'Register frames received', ctx.realtime.registerFrameCounts(text === undefined ? null : Number(text)));
  });

  router.post('/sockets/disconnect', (req, res) => {
    const b = body(req);
    const userId = userIdIn(b.userId, 'userId');
    const mode = optional(b, 'mode', isText, 'text') ?? 'disconnect';
    if (!['disconnect', 'engine-close'].includes(mode)) throw badRequest("'mode' must be disconnect or engine-close");
    return success(res, 'Sockets ended', { ended: ctx.realtime.disconnectUser(userId, mode) });
  });

  router.post('/sockets/emit', (req, res) => {
    const b = body(req);
    const userId = userIdIn(b.userId, 'userId');
    const payloads = optional(b, 'payloads', Array.isArray, 'a list');
    if (payloads === null) throw badRequest("'payloads' is required");
    return success(res, 'Events sent', { sent: ctx.realtime.emitRaw(userId, payloads) });
  });

  // State

  router.post('/reset', (req, res) => {
    store.reset();
    ctx.faults.clear();
    ctx.requests.clear();
    ctx.realtime.resetCounts();
    const dropped = ctx.realtime.drop('close');
    ctx.log('state reset');
    return success(res, 'State reset', { droppedSockets: dropped });
  });

  router.post('/seed', async (req, res) => {
    const b = body(req);
    const email = optional(b, 'email', isText, 'text') ?? `user${store.state.next.user}@relavo.test`;
    const password = optional(b, 'password', isText, 'text') ?? 'Password123';
    const name = optional(b, 'name', isText, 'text') ?? 'Test User';
    const verified = optional(b, 'verified', isBool, 'true or false') ?? true;
    const deviceSpec = b.device === false ? false : optional(b, 'device', isObject, 'an object or false') ?? {};
    const clipItems = (optional(b, 'clips', Array.isArray, 'a list') ?? []).map(readSeedClip);
    const generate = optional(b, 'generateClips', isCount, 'a whole number') ?? 0;
    for (let i = 1; i <= generate; i++) clipItems.push({ content: `Clip number ${i}`, isFavourite: false, isEncrypted: false });
    if (!accounts.isValidEmail(email)) throw badRequest(`'${email}' is not an e-mail address`);
    if (password === '') throw badRequest("'password' must not be empty");
    if (store.userByEmail(email)) return fail(res, `${email} is already registered`, null, 409);
    const passwordHash = await hashPassword(password);
    if (store.userByEmail(email)) return fail(res, `${email} is already registered`, null, 409);

    const plan = planFor(ctx, b);
    const user = accounts.createUser(ctx, { name, email, passwordHash, planId: plan.id, isVerified: verified });
    let accessToken = null;
    let device = null;
    if (deviceSpec !== false && verified) {
      accessToken = newAccessToken();
      device = accounts.linkDevice(
        ctx,
        user,
        {
          deviceId: optional(deviceSpec, 'deviceId', isText, 'text') ?? `relavo-test-machine${LOCK_SEPARATOR}dGVzdGVy`,
          platform: optional(deviceSpec, 'platform', isText, 'text') ?? 'Desktop',
          os: optional(deviceSpec, 'os', isText, 'text') ?? 'Windows',
          deviceName: optional(deviceSpec, 'deviceName', isText, 'text'),
          relavoVersion: optional(deviceSpec, 'relavoVersion', isText, 'text') ?? '4.0.1',
        },
        tokenDigest(accessToken),
      );
    }
    const clipIds = seedClips(ctx, user, device, clipItems);
    store.commit();
    ctx.log(`seeded user ${user.id} on plan ${plan.planName}`);
    return success(res, 'User seeded', {
      user: userJson(user),
      plan: planJson(plan),
      accessToken,
      deviceId: device ? device.deviceId : null,
      password,
      clipIds,
    });
  });

  router.post('/plan', (req, res) => {
    const b = body(req);
    const email = optional(b, 'email', isText, 'text');
    if (email === null) throw badRequest("'email' is required");
    const user = store.userByEmail(email);
    if (!user) return fail(res, `No account for ${email}`, null, 404);
    const plan = planFor(ctx, b);
    user.planId = plan.id;
    user.updatedDate = store.now();
    store.commit();
    return success(res, 'Plan changed', { ...planJson(plan), favouriteCount: plan.favouriteCount });
  });

  router.get('/account', (req, res) => {
    const user = store.userByEmail(emailQuery(req));
    if (!user) return fail(res, 'No such account', null, 404);
    const plan = store.planOf(user);
    return success(res, 'Account', {
      user: userJson(user),
      plan: { ...planJson(plan), favouriteCount: plan.favouriteCount },
      devices: store.devicesOf(user.id, { activeOnly: false }).map((d) => ({ ...deviceJson(d), hasSession: d.tokenDigest !== null })),
    });
  });

  router.get('/clips', (req, res) => {
    const user = store.userByEmail(emailQuery(req));
    if (!user) return fail(res, 'No such account', null, 404);
    return success(
      res,
      'Stored clips, newest first',
      store.clipsOf(user.id).map((c) => ({ ...clipJson(c), title: c.title, lockedText: c.lockedText })),
    );
  });

  router.get('/exceptions', (req, res) => success(res, 'Fault reports', store.state.faults));

  router.get('/requests', (req, res) => {
    const path = typeof req.query.path === 'string' ? req.query.path : null;
    const method = typeof req.query.method === 'string' ? req.query.method.toUpperCase() : null;
    const limit = req.query.limit === undefined ? undefined : Number(req.query.limit);
    if (limit !== undefined && !(Number.isSafeInteger(limit) && limit > 0)) throw badRequest("'limit' must be a positive whole number");
    return success(res, 'Recorded requests', ctx.requests.list({ path, method, limit }));
  });
  router.delete('/requests', (req, res) => {
    ctx.requests.clear();
    return success(res, 'Request log cleared');
  });

  router.use((req, res) => fail(res, 'No such /dev endpoint', null, 404));
  return router;
}

function mailJson(m) {
  return { email: m.email, mode: m.mode, purpose: m.purpose, code: m.code, sentAt: new Date(m.sentAt).toISOString() };
}

module.exports = { buildDev, isLoopback };
