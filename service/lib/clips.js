'use strict';

const { RECOGNISED } = require('./messages');
const { clipEvent, clearAllEvent, splitLockedContent, visibleContent } = require('./records');

function favouriteCount(store, userId) {
  let n = 0;
  for (const c of store.state.clips) if (c.userId === userId && c.isFavourite) n++;
  return n;
}

function applyContent(clip, content, isEncrypted, ownerId) {
  clip.isEncrypted = isEncrypted;
  if (isEncrypted) {
    const locked = splitLockedContent(content, ownerId);
    clip.content = null;
    clip.title = locked.title;
    clip.lockOwner = locked.lockOwner;
    clip.lockedText = locked.lockedText;
  } else {
    clip.content = content;
    clip.title = null;
    clip.lockOwner = null;
    clip.lockedText = null;
  }
}

// Adds a clip for a user under the plan's limits. When the clip space is
// full the oldest unlocked clips make room (plain ones before favourites);
// only space taken entirely by locked clips refuses the upload.
// Returns { clip, message } or { refused: message }.
function insertClip(ctx, user, plan, input) {
  const { store } = ctx;
  const mine = store.clipsOf(user.id);
  const overflow = mine.length - plan.clipCount + 1;
  let evicted = [];
  if (overflow > 0) {
    const oldestFirst = mine.filter((c) => !c.isEncrypted).reverse();
    const candidates = [...oldestFirst.filter((c) => !c.isFavourite), ...oldestFirst.filter((c) => c.isFavourite)];
    if (candidates.length < overflow) return { refused: RECOGNISED.lockedSpace };
    const doomed = new Set(candidates.slice(0, overflow));
    evicted = store.removeClips((c) => doomed.has(c));
  }

  let message = null;
  let isFavourite = input.isFavourite === true;
  if (isFavourite && favouriteCount(store, user.id) >= plan.favouriteCount) {
    isFavourite = false;
    message = RECOGNISED.favouriteDroppedOnSave;
  }

  const now = store.now();
  const clip = {
    id: store.nextId('clip'),
    userId: user.id,
    socketId: null,
    userEmail: user.email,
    deviceId: input.deviceId,
    deviceName: input.deviceName ?? null,
    contentType: input.contentType ?? 'text',
    content: null,
    title: null,
    lockOwner: null,
    lockedText: null,
    deviceOS: input.deviceOS ?? null,
    isEncrypted: false,
    userGroupId: input.userGroupId ?? null,
    isFavourite,
    createdDate: now,
    updatedDate: now,
  };
  applyContent(clip, input.content, input.isEncrypted === true, user.id);
  store.state.clips.push(clip);
  store.commit();

  for (const old of evicted) ctx.realtime.emitClipEvent(user.id, clipEvent(old, 'Delete'));
  ctx.realtime.emitClipEvent(user.id, clipEvent(clip, 'Add'));
  return { clip, message, evicted };
}

// Changes text, lock and favourite mark of a stored clip.
// Returns { clip, message }.
function updateClip(ctx, user, plan, clip, input) {
  const { store } = ctx;
  const isEncrypted = input.isEncrypted ?? clip.isEncrypted;
  // A locked clip written back as it was listed (title and owner only) keeps
  // its hidden text; the list never had it.
  const unchangedLocked = clip.isEncrypted && isEncrypted && input.content === visibleContent(clip);
  if (!unchangedLocked) applyContent(clip, input.content, isEncrypted, user.id);

  let message = null;
  const wantsFavourite = input.isFavourite ?? clip.isFavourite;
  if (wantsFavourite && !clip.isFavourite && favouriteCount(store, user.id) >= plan.favouriteCount) {
    message = RECOGNISED.favouriteDroppedOnSave;
  } else {
    clip.isFavourite = wantsFavourite;
  }
  clip.updatedDate = store.now();
  store.commit();
  ctx.realtime.emitClipEvent(user.id, clipEvent(clip, 'Edit'));
  return { clip, message };
}

// Toggles the favourite mark. Returns { clip } or { refused: message }.
function toggleFavourite(ctx, user, plan, clip) {
  const { store } = ctx;
  if (!clip.isFavourite && favouriteCount(store, user.id) >= plan.favouriteCount) {
    return { refused: RECOGNISED.favouriteLimit };
  }
  clip.isFavourite = !clip.isFavourite;
  clip.updatedDate = store.now();
  store.commit();
  ctx.realtime.emitClipEvent(user.id, clipEvent(clip, 'Pin'));
  return { clip };
}

function deleteClip(ctx, user, clip) {
  ctx.store.removeClips((c) => c === clip);
  ctx.store.commit();
  ctx.realtime.emitClipEvent(user.id, clipEvent(clip, 'Delete'));
}

function clearClips(ctx, userId) {
  const removed = ctx.store.removeClips((c) => c.userId === userId);
  ctx.store.commit();
  ctx.realtime.emitClipEvent(userId, clearAllEvent(userId));
  return removed.length;
}

function matchesSearch(clip, needle) {
  if (needle === '') return true;
  const text = clip.isEncrypted ? clip.title : clip.content;
  return typeof text === 'string' && text.toLowerCase().includes(needle);
}

function listClips(store, userId, { favouritesOnly, search, page, rowCount }) {
  const needle = search.toLowerCase();
  const selected = store
    .clipsOf(userId)
    .filter((c) => (!favouritesOnly || c.isFavourite) && matchesSearch(c, needle));
  return selected.slice(page * rowCount, page * rowCount + rowCount);
}

module.exports = { insertClip, updateClip, toggleFavourite, deleteClip, clearClips, listClips, favouriteCount };
