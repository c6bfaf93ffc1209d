'use strict';

const express = require('express');
const { RECOGNISED, TEXT } = require('./messages');
const { success, fail } = require('./json');
const {
  Unauthorized,
  badRequest,
  readBody,
  readObjectBody,
  field,
  queryText,
  queryInt,
} = require('./input');
const { hashPassword, verifyPassword, newAccessToken, tokenDigest, sameText } = require('./secrets');
const { userJson, planJson, deviceJson, clipJson, statisticsJson, clearAllEvent } = require('./records');
const accounts = require('./accounts');
const clips = require('./clips');
const { MODES } = accounts;

const MIN_PASSWORD = 8;
const MAX_NAME = 50;
const MAX_PAGE_ROWS = 100;
const LAST_ACTIVE_GRANULARITY_MS = 60 * 1000;

// ---- header sets ---------------------------------------------------------

function checkAnonymous(ctx, req) {
  const token = req.query.token;
  if (typeof token !== 'string' || !sameText(token, ctx.serviceToken)) throw new Unauthorized('service token');
  if (!sameText(req.get('CustomToken'), ctx.clientToken)) throw new Unauthorized('client token');
}

function checkUpdateCheck(ctx, req) {
  checkAnonymous(ctx, req);
  if (req.get('DeviceToken') === undefined) throw new Unauthorized('device token');
}

// A session is the access token of one linked, active device, presented
// together with that device's own device string.
function checkSession(ctx, req) {
  const auth = req.get('AuthToken');
  if (!auth) throw new Unauthorized('access token');
  const device = ctx.store.deviceByTokenDigest(tokenDigest(auth));
  if (!device || device.status !== 'Active') throw new Unauthorized('access token');
  const user = ctx.store.userById(device.userId);
  if (!user) throw new Unauthorized('access token');
  if (!sameText(req.get('DeviceToken'), device.deviceId)) throw new Unauthorized('device token');
  const now = ctx.store.now();
  if (now - device.lastActiveDate >= LAST_ACTIVE_GRANULARITY_MS) {
    device.lastActiveDate = now;
    ctx.store.commit();
  }
  return { user, device, plan: ctx.store.planOf(user) };
}

// A wrong account password is not a refused session: the user mistyped it and
// may try again, so the operation answers with a "Fail" rather than a 401.
async function checkSessionWithPassword(ctx, req) {
  const session = checkSession(ctx, req);
  const password = req.get('PasswordToken');
  const passwordAccepted = Boolean(password) && (await verifyPassword(password, session.user.passwordHash));
  return { ...session, passwordAccepted };
}

const GUARDS = {
  anonymous: (ctx, req) => {
    checkAnonymous(ctx, req);
    return {};
  },
  updateCheck: (ctx, req) => {
    checkUpdateCheck(ctx, req);
    return {};
  },
  session: checkSession,
  sessionWithPassword: checkSessionWithPassword,
};

// ---- helpers ---------------------------------------------------------------

function checkNewPassword(password) {
  return password.length >= MIN_PASSWORD ? null : TEXT.passwordTooShort;
}

// Display names are stored trimmed; the length counts characters, not UTF-16 units.
function checkName(name) {
  if (name === '') return TEXT.nameRequired;
  if ([...name].length > MAX_NAME) return TEXT.nameTooLong;
  return null;
}

function sameEmail(a, b) {
  return a.trim().toLowerCase() === b.trim().toLowerCase();
}

// The user number a clip request names in its query must be the session's.
function checkUserQuery(req, user) {
  return queryInt(req, 'userId', { min: 1 }) === user.id;
}

function ownClip(ctx, user, id) {
  const clip = ctx.store.clipById(id);
  return clip && clip.userId === user.id ? clip : null;
}

// The written clip form: Pascal-case keys, "socketId" in camel case.
function readClipBody(req, { requireId }) {
  const body = readObjectBody(req);
  const clip = {
    id: field(body, 'Id', 'integer', { required: requireId }),
    userId: field(body, 'UserId', 'integer'),
    socketId: field(body, 'socketId', 'string'),
    userEmail: field(body, 'UserEmail', 'string'),
    deviceId: field(body, 'DeviceId', 'string'),
    deviceName: field(body, 'DeviceName', 'string'),
    contentType: field(body, 'ContentType', 'string'),
    content: field(body, 'Content', 'string', { required: true }),
    deviceOS: field(body, 'DeviceOS', 'string'),
    isEncrypted: field(body, 'IsEncrypted', 'boolean'),
    userGroupId: field(body, 'UserGroupId', 'integer'),
    isFavourite: field(body, 'IsFavourite', 'boolean'),
  };
  field(body, 'CreatedDate', 'string');
  field(body, 'UpdatedDate', 'string');
  field(body, 'Action', 'string');
  return clip;
}

function clipOwnerProblem(input, user) {
  if (input.userId !== null && input.userId !== user.id) return TEXT.clipOwnerMismatch;
  if (input.userEmail !== null && !sameEmail(input.userEmail, user.email)) return TEXT.clipOwnerMismatch;
  if (input.content.trim() === '') return TEXT.clipEmpty;
  return null;
}

function readListQuery(req) {
  return {
    page: queryInt(req, 'nextPage', { min: 0 }),
    rowCount: queryInt(req, 'rowCount', { min: 1, max: MAX_PAGE_ROWS }),
    search: queryText(req, 'value', { required: false }) ?? '',
  };
}

// Compares dotted version numbers; texts that are not versions only differ.
function isNewerVersion(offered, current) {
  const parse = (v) => (/^\d+(\.\d+)*$/.test(v) ? v.split('.').map(Number) : null);
  const a = parse(offered);
  const b = parse(current);
  if (!a || !b) return offered !== current;
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    const x = a[i] ?? 0;
    const y = b[i] ?? 0;
    if (x !== y) return x > y;
  }
  return false;
}

// ---- the operations ------------------------------------------------------

function routes(ctx) {
  const { store } = ctx;

  return [
    // Accounts

    ['POST', '/Auth/SignIn', 'anonymous', async (req, res) => {
      const body = readObjectBody(req);
      const userIn = field(body, 'user', 'object', { required: true });
      const deviceIn = field(body, 'device', 'object', { required: true });
      const email = field(userIn, 'email', 'string', { required: true, where: 'user' });
      const password = field(userIn, 'password', 'string', { required: true, where: 'user' });
      const info = {
        deviceId: field(deviceIn, 'deviceId', 'string', { required: true, where: 'device' }),
        platform: field(deviceIn, 'platform', 'string', { where: 'device' }),
        os: field(deviceIn, 'os', 'string', { where: 'device' }),
        deviceName: field(deviceIn, 'deviceName', 'string', { where: 'device' }),
        relavoVersion: field(deviceIn, 'relavoVersion', 'string', { where: 'device' }),
        fireBaseToken: field(deviceIn, 'fireBaseToken', 'string', { where: 'device' }),
      };
      const found = store.userByEmail(email);
      const passwordOk = found ? await verifyPassword(password, found.passwordHash) : false;
      const user = found && store.userById(found.id);
      if (!user || !passwordOk) return fail(res, TEXT.signInRefused);
      if (!user.isVerified) {
        accounts.sendCode(ctx, user, MODES.verify);
        store.commit();
        return fail(res, RECOGNISED.emailNotVerified);
      }
      const plan = store.planOf(user);
      const linked = store.devicesOf(user.id).some((d) => d.deviceId === info.deviceId);
      if (!linked && store.devicesOf(user.id).length >= plan.deviceCount) {
        return fail(res, RECOGNISED.deviceLimit);
      }
      const accessToken = newAccessToken();
      accounts.linkDevice(ctx, user, info, tokenDigest(accessToken));
      store.commit();
      ctx.log(`user ${user.id} signed in`);
      return success(res, TEXT.signInDone, { user: userJson(user), plan: planJson(plan), accessToken });
    }],

    ['POST', '/Auth/SignUp', 'anonymous', async (req, res) => {
      const body = readObjectBody(req);
      const userIn = field(body, 'user', 'object', { required: true });
      field(body, 'device', 'object');
      const name = field(userIn, 'name', 'string', { required: true, where: 'user' });
      const email = field(userIn, 'email', 'string', { required: true, where: 'user' });
      const password = field(userIn, 'password', 'string', { required: true, where: 'user' });
      if (!accounts.isValidEmail(email.trim())) return fail(res, TEXT.emailInvalid);
      const badName = checkName(name.trim());
      if (badName) return fail(res, badName);
      const weak = checkNewPassword(password);
      if (weak) return fail(res, weak);
      if (store.userByEmail(email)) return fail(res, RECOGNISED.alreadyRegistered);
      const passwordHash = await hashPassword(password);
      if (store.userByEmail(email)) return fail(res, RECOGNISED.alreadyRegistered);
      const user = accounts.createUser(ctx, { name: name.trim(), email, passwordHash });
      accounts.sendCode(ctx, user, MODES.verify);
      store.commit();
      ctx.log(`user ${user.id} signed up`);
      return success(res, TEXT.signUpDone, userJson(user));
    }],

    ['PUT', '/Auth/Verification/Resend', 'anonymous', async (req, res) => {
      const email = queryText(req, 'email');
      const mode = queryInt(req, 'mode', { min: 0, max: 2 });
      readBody(req);
      const user = store.userByEmail(email);
      if (!user) return fail(res, TEXT.noAccount);
      if (mode === MODES.verify && user.isVerified) return fail(res, RECOGNISED.alreadyRegistered);
      accounts.sendCode(ctx, user, mode);
      store.commit();
      return success(res, TEXT.codeSent);
    }],

    ['GET', '/Auth/Verification/Confirm', 'anonymous', async (req, res) => {
      const email = queryText(req, 'email');
      const code = queryText(req, 'code');
      const user = store.userByEmail(email);
      if (!user) return fail(res, TEXT.noAccount);
      // A reset code proves the address as well as a verification code does,
      // and a confirmed code may then set a new password.
      const checked = accounts.checkCode(ctx, user, [MODES.verify, MODES.reset], code);
      if (!checked.record) return fail(res, checked.message);
      checked.record.confirmed = true;
      if (!user.isVerified) {
        user.isVerified = true;
        user.updatedDate = store.now();
      }
      store.commit();
      return success(res, TEXT.verified);
    }],

    ['PUT', '/Auth/Reset/Password', 'anonymous', async (req, res) => {
      const body = readObjectBody(req);
      const userEmail = field(body, 'userEmail', 'string');
      const email = field(body, 'email', 'string');
      field(body, 'oldPassword', 'string');
      const newPassword = field(body, 'newPassword', 'string', { required: true });
      const code = field(body, 'verificationCode', 'string', { required: true });
      const address = email ?? userEmail;
      if (address === null) throw badRequest("Missing required field 'email'");
      if (email !== null && userEmail !== null && !sameEmail(email, userEmail)) {
        throw badRequest("Fields 'email' and 'userEmail' name different addresses");
      }
      const user = store.userByEmail(address);
      if (!user) return fail(res, TEXT.noAccount);
      const weak = checkNewPassword(newPassword);
      if (weak) return fail(res, weak);
      const checked = accounts.checkCode(ctx, user, [MODES.verify, MODES.reset], code);
      if (!checked.record) return fail(res, checked.message);
      const passwordHash = await hashPassword(newPassword);
      if (!store.userById(user.id)) return fail(res, TEXT.noAccount);
      user.passwordHash = passwordHash;
      user.isVerified = true;
      user.updatedDate = store.now();
      accounts.dropCodes(ctx, user, [MODES.verify, MODES.reset]);
      accounts.revokeSessions(ctx, user);
      store.commit();
      ctx.log(`user ${user.id} reset the password`);
      return success(res, TEXT.passwordReset);
    }],

    ['GET', '/Auth/Verification', 'session', async (req, res, { user, plan }) => {
      return success(res, TEXT.tokenValid, {
        accountResult: {
          status: 'Success',
          message: 'User Details Fetched Successfully',
          content: { userDetails: userJson(user), planDetails: planJson(plan) },
        },
      });
    }],

    ['PUT', '/Auth/Update/Password', 'session', async (req, res, { user }) => {
      const body = readObjectBody(req);
      const userEmail = field(body, 'userEmail', 'string');
      const oldPassword = field(body, 'oldPassword', 'string', { required: true });
      const newPassword = field(body, 'newPassword', 'string', { required: true });
      if (userEmail !== null && !sameEmail(userEmail, user.email)) return fail(res, TEXT.emailMismatch);
      if (!(await verifyPassword(oldPassword, user.passwordHash))) return fail(res, TEXT.oldPasswordWrong);
      const weak = checkNewPassword(newPassword);
      if (weak) return fail(res, weak);
      if (newPassword === oldPassword) return fail(res, TEXT.passwordUnchanged);
      const passwordHash = await hashPassword(newPassword);
      if (!store.userById(user.id)) throw new Unauthorized('account removed');
      user.passwordHash = passwordHash;
      user.updatedDate = store.now();
      accounts.revokeSessions(ctx, user);
      store.commit();
      ctx.log(`user ${user.id} changed the password`);
      return success(res, TEXT.passwordUpdated);
    }],

    ['PUT', '/User/Update', 'session', async (req, res, { user }) => {
      const name = queryText(req, 'name').trim();
      readBody(req);
      const badName = checkName(name);
      if (badName) return fail(res, badName);
      user.name = name;
      user.updatedDate = store.now();
      store.commit();
      return success(res, TEXT.nameUpdated, userJson(user));
    }],

    ['DELETE', '/Auth/Delete', 'session', async (req, res, { user }) => {
      const code = queryText(req, 'code');
      readBody(req);
      const checked = accounts.checkCode(ctx, user, [MODES.deleteAccount], code);
      if (!checked.record) return fail(res, checked.message);
      store.removeUser(user);
      store.commit();
      // The account's devices empty their lists at once.
      ctx.realtime.emitClipEvent(user.id, clearAllEvent(user.id));
      ctx.log(`user ${user.id} deleted the account`);
      return success(res, TEXT.accountDeleted);
    }],

    // Clips

    ['POST', '/Clip/Insert', 'session', async (req, res, { user, device, plan }) => {
      const input = readClipBody(req, { requireId: false });
      const problem = clipOwnerProblem(input, user);
      if (problem) return fail(res, problem);
      const result = clips.insertClip(ctx, user, plan, {
        ...input,
        deviceId: input.deviceId ?? device.deviceId,
        deviceName: input.deviceName ?? device.deviceName,
        // The usage figures count clips by this, so a blank one takes the device's own.
        deviceOS: input.deviceOS && input.deviceOS.trim() !== '' ? input.deviceOS : device.os,
      });
      if (result.refused) return fail(res, result.refused);
      return success(res, result.message ?? TEXT.clipAdded, clipJson(result.clip));
    }],

    ['PUT', '/Clip/Update/Content', 'session', async (req, res, { user, plan }) => {
      const input = readClipBody(req, { requireId: true });
      const problem = clipOwnerProblem(input, user);
      if (problem) return fail(res, problem);
      const clip = ownClip(ctx, user, input.id);
      if (!clip) return fail(res, TEXT.clipNotFound);
      const result = clips.updateClip(ctx, user, plan, clip, input);
      return success(res, result.message ?? TEXT.clipUpdated, clipJson(result.clip));
    }],

    ['GET', '/Clip/Select/List', 'session', async (req, res, { user }) => {
      const list = clips.listClips(store, user.id, { favouritesOnly: false, ...readListQuery(req) });
      return success(res, TEXT.clipsListed, list.map(clipJson));
    }],

    ['GET', '/Clip/Select/Favorite', 'session', async (req, res, { user }) => {
      const list = clips.listClips(store, user.id, { favouritesOnly: true, ...readListQuery(req) });
      return success(res, TEXT.clipsListed, list.map(clipJson));
    }],

    ['GET', '/Clip/Select/Locked', 'sessionWithPassword', async (req, res, { user, passwordAccepted }) => {
      // A wrong password is the answer whichever clip was asked for.
      if (!passwordAccepted) return fail(res, TEXT.passwordIncorrect);
      const clip = ownClip(ctx, user, queryInt(req, 'id', { min: 1 }));
      if (!clip) return fail(res, TEXT.clipNotFound);
      if (!clip.isEncrypted) return fail(res, TEXT.clipNotLocked);
      return success(res, TEXT.clipUnlocked, { ...clipJson(clip), content: clip.lockedText });
    }],

    ['PUT', '/Clip/Update/Favourite', 'session', async (req, res, { user, plan }) => {
      const id = queryInt(req, 'id', { min: 1 });
      const userMatches = checkUserQuery(req, user);
      readBody(req);
      if (!userMatches) return fail(res, TEXT.userMismatch);
      const clip = ownClip(ctx, user, id);
      if (!clip) return fail(res, TEXT.clipNotFound);
      const result = clips.toggleFavourite(ctx, user, plan, clip);
      if (result.refused) return fail(res, result.refused);
      return success(res, clip.isFavourite ? TEXT.favouriteAdded : TEXT.favouriteRemoved, clipJson(clip));
    }],

    ['DELETE', '/Clip/Delete', 'session', async (req, res, { user }) => {
      const id = queryInt(req, 'id', { min: 1 });
      const userMatches = checkUserQuery(req, user);
      readBody(req);
      if (!userMatches) return fail(res, TEXT.userMismatch);
      const clip = ownClip(ctx, user, id);
      if (!clip) return fail(res, TEXT.clipNotFound);
      clips.deleteClip(ctx, user, clip);
      return success(res, TEXT.clipDeleted, clipJson(clip));
    }],

    ['DELETE', '/Clip/Clear', 'session', async (req, res, { user }) => {
      const userMatches = checkUserQuery(req, user);
      readBody(req);
      if (!userMatches) return fail(res, TEXT.userMismatch);
      const removed = clips.clearClips(ctx, user.id);
      return success(res, RECOGNISED.clearDone, { deletedCount: removed });
    }],

    ['GET', '/Clip/Statistics', 'session', async (req, res, { user }) => {
      return success(res, TEXT.statistics, statisticsJson(store.clipsOf(user.id)));
    }],

    // Devices: reachable without a session, from the device-limit sheet.

    ['GET', '/Device/Select/List', 'anonymous', async (req, res) => {
      const user = store.userByEmail(queryText(req, 'email'));
      if (!user) return fail(res, TEXT.noAccount);
      return success(res, TEXT.devicesListed, store.devicesOf(user.id).map(deviceJson));
    }],

    ['PUT', '/Device/Update/Inactive', 'anonymous', async (req, res) => {
      const body = readObjectBody(req);
      const id = field(body, 'id', 'integer');
      const userId = field(body, 'userId', 'integer');
      const deviceId = field(body, 'deviceId', 'string');
      let device = null;
      if (id !== null) {
        device = store.deviceById(id);
        if (device && deviceId !== null && device.deviceId !== deviceId) device = null;
        if (device && userId !== null && device.userId !== userId) device = null;
      } else if (userId !== null && deviceId !== null) {
        device = store.devicesOf(userId).find((d) => d.deviceId === deviceId) || null;
      } else {
        throw badRequest("Field 'id' is required to identify the device");
      }
      if (!device) return fail(res, TEXT.deviceNotFound);
      if (device.status !== 'Active') return fail(res, TEXT.deviceAlreadyUnlinked);
      device.status = 'Inactive';
      device.tokenDigest = null;
      device.updatedDate = store.now();
      store.commit();
      ctx.log(`device ${device.id} of user ${device.userId} unlinked`);
      return success(res, TEXT.deviceUnlinked, deviceJson(device));
    }],

    // Version check

    ['GET', '/Version/Update', 'updateCheck', async (req, res) => {
      const platform = queryText(req, 'platform');
      const os = queryText(req, 'os');
      const appVersion = queryText(req, 'appVersion');
      const offer = store.state.updateOffer;
      const fits =
        offer &&
        offer.platform.toLowerCase() === platform.toLowerCase() &&
        offer.os.toLowerCase() === os.toLowerCase() &&
        isNewerVersion(offer.version, appVersion);
      if (!fits) return fail(res, TEXT.noUpdate);
      if (offer.once) {
        store.state.updateOffer = null;
        store.commit();
      }
      return success(res, TEXT.updateAvailable, updateJson(offer));
    }],

    // Fault reports

    ['POST', '/Exception/Insert', 'anonymous', async (req, res) => {
      const body = readObjectBody(req);
      const report = field(body, 'Exception', 'object');
      if (report) {
        for (const key of Object.keys(report)) {
          const value = report[key];
          if (value !== null && typeof value !== 'string') throw badRequest(`Field 'Exception.${key}' must be text`);
        }
      }
      const entry = {
        id: store.nextId('fault'),
        receivedAt: new Date(store.now()).toISOString(),
        exception: report,
        inputs: body.Inputs ?? null,
      };
      store.recordFault(entry);
      store.commit();
      ctx.log(`fault report ${entry.id}${report && report.MethodName ? ` from ${report.MethodName}` : ''}`);
      return success(res, TEXT.faultStored, { id: entry.id });
    }],
  ];
}

function updateJson(offer) {
  return {
    id: offer.id,
    platform: offer.platform,
    os: offer.os,
    version: offer.version,
    updateType: offer.updateType,
    releaseNote: offer.releaseNote,
    downloadLink: offer.downloadLink,
    createdDate: offer.createdDate,
  };
}

function buildApi(ctx) {
  const router = express.Router({ caseSensitive: true, strict: true });
  const byPath = new Map();
  for (const [method, path, guard, handler] of routes(ctx)) {
    router[method.toLowerCase()](path, async (req, res) => {
      const session = await GUARDS[guard](ctx, req);
      await handler(req, res, session);
    });
    if (!byPath.has(path)) byPath.set(path, []);
    byPath.get(path).push(method);
  }
  for (const [path, methods] of byPath) {
    router.all(path, (req, res) => {
      res.set('Allow', methods.join(', '));
      fail(res, TEXT.methodNotAllowed, null, 405);
    });
  }
  router.use((req, res) => fail(res, TEXT.notFound, null, 404));
  return router;
}

module.exports = { buildApi, isNewerVersion, updateJson };
