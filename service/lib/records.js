'use strict';

const { real, isoDate } = require('./json');

// Separator inside a locked clip's content: title, owner id, then the text.
const LOCK_SEPARATOR = '/*~*/';

function userJson(user) {
  return {
    id: user.id,
    name: user.name,
    email: user.email,
    password: null,
    status: user.status,
    isVerified: user.isVerified,
    stripeCustomerId: user.stripeCustomerId,
    planId: user.planId,
    planRegisterDate: isoDate(user.planRegisterDate),
    planExpireDate: isoDate(user.planExpireDate),
    createdDate: isoDate(user.createdDate),
    updatedDate: isoDate(user.updatedDate),
  };
}

function planJson(plan) {
  return {
    id: plan.id,
    planName: plan.planName,
    clipCount: plan.clipCount,
    deviceCount: plan.deviceCount,
    userGroupCount: plan.userGroupCount,
    price: real(plan.price),
    hasAds: plan.hasAds,
    hasScanner: plan.hasScanner,
    hasWebPortal: plan.hasWebPortal,
    hasWebPortalAds: plan.hasWebPortalAds,
    stripePackage: plan.stripePackage,
    createdDate: isoDate(plan.createdDate),
    updatedDate: isoDate(plan.updatedDate),
  };
}

// The device list is readable with the service token alone, so it never
// carries a session token.
function deviceJson(device) {
  return {
    id: device.id,
    userId: device.userId,
    platform: device.platform,
    os: device.os,
    deviceId: device.deviceId,
    deviceName: device.deviceName,
    relavoVersion: device.relavoVersion,
    status: device.status,
    fireBaseToken: device.fireBaseToken,
    accessToken: null,
    createdDate: isoDate(device.createdDate),
    updatedDate: isoDate(device.updatedDate),
    lastActiveDate: isoDate(device.lastActiveDate),
  };
}

// What lists and events show of a clip's text: a locked clip keeps its title
// and owner, the text itself only comes back through the locked-clip read.
function visibleContent(clip) {
  if (!clip.isEncrypted) return clip.content;
  return [clip.title, String(clip.lockOwner), ''].join(LOCK_SEPARATOR);
}

function clipJson(clip) {
  return {
    id: clip.id,
    userId: clip.userId,
    socketId: clip.socketId ?? null,
    userEmail: clip.userEmail,
    deviceId: clip.deviceId,
    deviceName: clip.deviceName,
    contentType: clip.contentType,
    content: visibleContent(clip),
    deviceOS: clip.deviceOS,
    isEncrypted: clip.isEncrypted,
    userGroupId: clip.userGroupId,
    isFavourite: clip.isFavourite,
    createdDate: isoDate(clip.createdDate),
    updatedDate: isoDate(clip.updatedDate),
  };
}

// The real-time channel's form: Pascal-case keys and the action.
function clipEvent(clip, action) {
  return {
    Id: clip.id,
    UserId: clip.userId,
    SocketId: clip.socketId ?? null,
    UserEmail: clip.userEmail,
    DeviceId: clip.deviceId,
    DeviceName: clip.deviceName,
    ContentType: clip.contentType,
    Content: visibleContent(clip),
    DeviceOS: clip.deviceOS,
    IsEncrypted: clip.isEncrypted,
    UserGroupId: clip.userGroupId,
    IsFavourite: clip.isFavourite,
    CreatedDate: isoDate(clip.createdDate),
    UpdatedDate: isoDate(clip.updatedDate),
    Action: action,
  };
}

function clearAllEvent(userId) {
  return {
    Id: null,
    UserId: userId,
    SocketId: null,
    UserEmail: null,
    DeviceId: null,
    DeviceName: null,
    ContentType: null,
    Content: null,
    DeviceOS: null,
    IsEncrypted: null,
    UserGroupId: null,
    IsFavourite: null,
    CreatedDate: null,
    UpdatedDate: null,
    Action: 'ClearAll',
  };
}

// Splits the content of a clip saved as locked. Clients send
// "title/*~*/owner id/*~*/text"; anything else is kept whole as the text
// under a generic title.
function splitLockedContent(content, fallbackOwner) {
  const first = content.indexOf(LOCK_SEPARATOR);
  if (first < 0) return { title: 'Locked Clip', lockOwner: fallbackOwner, lockedText: content };
  const title = content.slice(0, first).trim() || 'Locked Clip';
  const rest = content.slice(first + LOCK_SEPARATOR.length);
  const second = rest.indexOf(LOCK_SEPARATOR);
  if (second < 0) return { title, lockOwner: fallbackOwner, lockedText: rest };
  const owner = rest.slice(0, second);
  return {
    title,
    lockOwner: /^\d+$/.test(owner) ? Number(owner) : fallbackOwner,
    lockedText: rest.slice(second + LOCK_SEPARATOR.length),
  };
}

// Platforms the usage figures always list, under the names whose lower-case
// form the clients key on.
const PLATFORMS = ['Android', 'iOS', 'Windows', 'Mac', 'Web'];
const PLATFORM_ALIASES = new Map([
  ['android', 'Android'],
  ['ios', 'iOS'],
  ['iphone', 'iOS'],
  ['windows', 'Windows'],
  ['mac', 'Mac'],
  ['macos', 'Mac'],
  ['osx', 'Mac'],
  ['web', 'Web'],
]);

function platformOf(os) {
  if (typeof os !== 'string' || os.trim() === '') return 'Other';
  return PLATFORM_ALIASES.get(os.trim().toLowerCase()) || os.trim();
}

// Shares in hundredths of a percent that add up to exactly 100.00: each share
// is rounded down, and the hundredths left over go to the largest remainders
// (the earlier platform on a tie). Rounding each share on its own would give
// three thirds of 33.33 and a total of 99.99.
function shares(counts, total) {
  if (total === 0) return counts.map(() => 0);
  const units = counts.map((count) => {
    const exact = count * 10000;
    return { floor: Math.floor(exact / total), remainder: exact % total };
  });
  let left = 10000 - units.reduce((sum, u) => sum + u.floor, 0);
  const order = units.map((u, i) => i).sort((i, j) => units[j].remainder - units[i].remainder || i - j);
  for (const i of order) {
    if (left === 0) break;
    if (units[i].remainder === 0) continue;
    units[i].floor += 1;
    left -= 1;
  }
  return units.map((u) => u.floor / 100);
}

function statisticsJson(clips) {
  const perOs = new Map(PLATFORMS.map((p) => [p, 0]));
  let favourites = 0;
  let locked = 0;
  for (const clip of clips) {
    const os = platformOf(clip.deviceOS);
    perOs.set(os, (perOs.get(os) || 0) + 1);
    if (clip.isFavourite) favourites++;
    if (clip.isEncrypted) locked++;
  }
  const total = clips.length;
  const entries = [...perOs];
  const percentages = shares(entries.map(([, count]) => count), total);
  return {
    clipCount: total,
    favoriteClipCount: favourites,
    encryptedClipCount: locked,
    osClipCount: entries.map(([os, count], i) => ({ os, clipCount: count, percentage: real(percentages[i]) })),
  };
}

module.exports = {
  LOCK_SEPARATOR,
  userJson,
  planJson,
  deviceJson,
  clipJson,
  clipEvent,
  clearAllEvent,
  splitLockedContent,
  statisticsJson,
  platformOf,
  visibleContent,
};
