'use strict';

const { newCode } = require('./secrets');
const { normaliseEmail } = require('./store');
const { TEXT } = require('./messages');

const CODE_LIFETIME_MS = 10 * 60 * 1000;
const CODE_ATTEMPTS = 5;

const MODES = Object.freeze({ verify: 0, reset: 1, deleteAccount: 2 });
const PURPOSE = ['e-mail verification', 'password reset', 'account deletion'];

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function isValidEmail(email) {
  return EMAIL_PATTERN.test(email);
}

// "Mails" a fresh four-digit code: the service log shows it and /dev/mail
// hands it to tests. A new code replaces the earlier one of the same mode.
function sendCode(ctx, user, mode) {
  const { store } = ctx;
  const now = store.now();
  const code = newCode();
  store.state.codes = store.state.codes.filter((c) => !(c.emailKey === user.emailKey && c.mode === mode));
  store.state.codes.push({
    emailKey: user.emailKey,
    mode,
    code,
    createdAt: now,
    expiresAt: now + CODE_LIFETIME_MS,
    confirmed: false,
    attempts: 0,
  });
  store.recordMail({ email: user.email, emailKey: user.emailKey, mode, purpose: PURPOSE[mode], code, sentAt: now });
  ctx.log(`mail to ${user.email}: ${PURPOSE[mode]} code ${code} (mode ${mode})`);
  return code;
}

// Checks a typed code against the outstanding codes of the given modes.
// Returns { record } or { message } for a refusal; counts wrong attempts.
function checkCode(ctx, user, modes, code) {
  const { store } = ctx;
  const now = store.now();
  const candidates = store.state.codes.filter((c) => c.emailKey === user.emailKey && modes.includes(c.mode));
  if (candidates.length === 0) return { message: TEXT.codeMissing };
  const match = candidates.find((c) => c.code === code);
  if (match) {
    if (match.expiresAt <= now) return { message: TEXT.codeExpired };
    return { record: match };
  }
  let exhausted = false;
  for (const c of candidates) {
    c.attempts += 1;
    if (c.attempts >= CODE_ATTEMPTS) exhausted = true;
  }
  if (exhausted) {
    store.state.codes = store.state.codes.filter((c) => !candidates.includes(c) || c.attempts < CODE_ATTEMPTS);
  }
  store.commit();
  return { message: exhausted ? TEXT.codeExhausted : TEXT.codeWrong };
}

function dropCodes(ctx, user, modes) {
  ctx.store.state.codes = ctx.store.state.codes.filter((c) => !(c.emailKey === user.emailKey && modes.includes(c.mode)));
}

function expireCodes(ctx, email) {
  const key = normaliseEmail(email);
  let count = 0;
  for (const c of ctx.store.state.codes) {
    if (c.emailKey === key) {
      c.expiresAt = ctx.store.now() - 1;
      count++;
    }
  }
  ctx.store.commit();
  return count;
}

// Every session of the user ends; the devices stay linked.
function revokeSessions(ctx, user) {
  for (const d of ctx.store.devicesOf(user.id, { activeOnly: false })) d.tokenDigest = null;
}

function createUser(ctx, { name, email, passwordHash, planId = 1, isVerified = false }) {
  const { store } = ctx;
  const now = store.now();
  const plan = store.planById(planId);
  const user = {
    id: store.nextId('user'),
    name,
    email: email.trim(),
    emailKey: normaliseEmail(email),
    passwordHash,
    status: 'Active',
    isVerified,
    stripeCustomerId: null,
    planId,
    planRegisterDate: now,
    planExpireDate: plan && plan.price > 0 ? now + 365 * 24 * 3600 * 1000 : null,
    createdDate: now,
    updatedDate: now,
  };
  store.state.users.push(user);
  return user;
}

const SEPARATOR = '/*~*/';

// A device that sends no name is named after the encoded user name that its
// device string carries, which the device list decodes for display.
function defaultDeviceName(deviceId) {
  const at = deviceId.indexOf(SEPARATOR);
  const encodedUser = at >= 0 ? deviceId.slice(at + SEPARATOR.length) : '';
  return encodedUser === '' ? null : encodedUser;
}

// Links (or re-links) a device for a sign-in and gives it a fresh session
// token digest. The caller has checked the plan's device limit.
function linkDevice(ctx, user, info, tokenDigest) {
  const { store } = ctx;
  const now = store.now();
  let device = store.devicesOf(user.id, { activeOnly: false }).find((d) => d.deviceId === info.deviceId);
  if (!device) {
    device = {
      id: store.nextId('device'),
      userId: user.id,
      platform: info.platform ?? 'Desktop',
      os: info.os ?? null,
      deviceId: info.deviceId,
      deviceName: info.deviceName ?? defaultDeviceName(info.deviceId),
      relavoVersion: info.relavoVersion ?? null,
      status: 'Active',
      fireBaseToken: info.fireBaseToken ?? null,
      tokenDigest: null,
      createdDate: now,
      updatedDate: now,
      lastActiveDate: now,
    };
    store.state.devices.push(device);
  }
  if (info.platform != null) device.platform = info.platform;
  if (info.os != null) device.os = info.os;
  if (info.deviceName != null) device.deviceName = info.deviceName;
  if (info.relavoVersion != null) device.relavoVersion = info.relavoVersion;
  if (info.fireBaseToken != null) device.fireBaseToken = info.fireBaseToken;
  device.status = 'Active';
  device.tokenDigest = tokenDigest;
  device.updatedDate = now;
  device.lastActiveDate = now;
  return device;
}

module.exports = {
  MODES,
  isValidEmail,
  sendCode,
  checkCode,
  dropCodes,
  expireCodes,
  revokeSessions,
  createUser,
  linkDevice,
  CODE_LIFETIME_MS,
};
