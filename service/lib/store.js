'use strict';

const fs = require('node:fs');
const path = require('node:path');

const STATE_FILE = 'state.json';
const FORMAT = 1;
const MAX_MAILS = 1000;
const MAX_FAULT_REPORTS = 1000;

// The plans every fresh state starts with. favouriteCount is the service's own
// limit; it is not part of the plan record that clients read.
function defaultPlans(now) {
  const plan = (id, planName, limits, price, flags, stripePackage) => ({
    id,
    planName,
    ...limits,
    price,
    ...flags,
    stripePackage,
    createdDate: now,
    updatedDate: now,
  });
  return [
    plan(
      1,
      'Free',
      { clipCount: 50, deviceCount: 3, userGroupCount: 1, favouriteCount: 10 },
      0,
      { hasAds: true, hasScanner: false, hasWebPortal: true, hasWebPortalAds: true },
      null,
    ),
    plan(
      2,
      'Standard',
      { clipCount: 1000, deviceCount: 5, userGroupCount: 3, favouriteCount: 100 },
      4.99,
      { hasAds: false, hasScanner: true, hasWebPortal: true, hasWebPortalAds: false },
      'relavo_standard_monthly',
    ),
    plan(
      3,
      'Premium',
      { clipCount: 10000, deviceCount: 10, userGroupCount: 10, favouriteCount: 1000 },
      9.99,
      { hasAds: false, hasScanner: true, hasWebPortal: true, hasWebPortalAds: false },
      'relavo_premium_monthly',
    ),
  ];
}

function emptyState(now) {
  return {
    format: FORMAT,
    next: { user: 1, device: 1, clip: 1, plan: 4, fault: 1 },
    plans: defaultPlans(now),
    users: [],
    devices: [],
    clips: [],
    codes: [],
    mails: [],
    faults: [],
    updateOffer: null,
  };
}

function normaliseEmail(email) {
  return String(email).trim().toLowerCase();
}

class Store {
  constructor({ dataDir = null, log = () => {}, clock = Date.now } = {}) {
    this.dataDir = dataDir;
    this.log = log;
    this.clock = clock;
    this.state = null;
  }

  now() {
    return this.clock();
  }

  get file() {
    return this.dataDir ? path.join(this.dataDir, STATE_FILE) : null;
  }

  open() {
    if (this.dataDir) {
      fs.mkdirSync(this.dataDir, { recursive: true });
      if (fs.existsSync(this.file)) {
        let loaded;
        try {
          loaded = JSON.parse(fs.readFileSync(this.file, 'utf8'));
        } catch (err) {
          throw new Error(`cannot read ${this.file}: ${err.message}`);
        }
        if (!loaded || loaded.format !== FORMAT) throw new Error(`${this.file} has an unknown format`);
        this.state = { ...emptyState(this.now()), ...loaded };
        this.log(`state loaded from ${this.file}`);
        return;
      }
    }
    this.state = emptyState(this.now());
    this.commit();
  }

  reset() {
    this.state = emptyState(this.now());
    this.commit();
  }

  // Called after every change. The file is replaced in one rename, so a crash
  // leaves either the previous state or the new one, never half of either.
  commit() {
    if (!this.dataDir) return;
    const tmp = `${this.file}.${process.pid}.tmp`;
    const fd = fs.openSync(tmp, 'w', 0o600);
    try {
      fs.writeSync(fd, JSON.stringify(this.state));
      fs.fsyncSync(fd);
    } finally {
      fs.closeSync(fd);
    }
    fs.renameSync(tmp, this.file);
    try {
      const dirFd = fs.openSync(this.dataDir, 'r');
      try {
        fs.fsyncSync(dirFd);
      } finally {
        fs.closeSync(dirFd);
      }
    } catch {
      // Some file systems refuse fsync on a directory; the rename stands anyway.
    }
  }

  nextId(kind) {
    const id = this.state.next[kind];
    this.state.next[kind] = id + 1;
    return id;
  }

  // Users

  userByEmail(email) {
    if (typeof email !== 'string') return null;
    const key = normaliseEmail(email);
    return this.state.users.find((u) => u.emailKey === key) || null;
  }

  userById(id) {
    return this.state.users.find((u) => u.id === id) || null;
  }

  planById(id) {
    return this.state.plans.find((p) => p.id === id) || null;
  }

  planByIdOrName(ref) {
    if (typeof ref === 'number') return this.planById(ref);
    if (typeof ref === 'string') {
      const key = ref.trim().toLowerCase();
      return this.state.plans.find((p) => p.planName.toLowerCase() === key) || null;
    }
    return null;
  }

  planOf(user) {
    return this.planById(user.planId) || this.state.plans[0];
  }

  removeUser(user) {
    const s = this.state;
    s.users = s.users.filter((u) => u.id !== user.id);
    s.devices = s.devices.filter((d) => d.userId !== user.id);
    s.clips = s.clips.filter((c) => c.userId !== user.id);
    s.codes = s.codes.filter((c) => c.emailKey !== user.emailKey);
  }

  // Devices

  devicesOf(userId, { activeOnly = true } = {}) {
    return this.state.devices.filter((d) => d.userId === userId && (!activeOnly || d.status === 'Active'));
  }

  deviceByTokenDigest(digest) {
    return this.state.devices.find((d) => d.tokenDigest === digest) || null;
  }

  deviceById(id) {
    return this.state.devices.find((d) => d.id === id) || null;
  }

  // Clips, newest first.

  clipsOf(userId) {
    const out = [];
    const clips = this.state.clips;
    for (let i = clips.length - 1; i >= 0; i--) if (clips[i].userId === userId) out.push(clips[i]);
    return out;
  }

  clipById(id) {
    return this.state.clips.find((c) => c.id === id) || null;
  }

  removeClips(predicate) {
    const removed = [];
    this.state.clips = this.state.clips.filter((c) => {
      if (predicate(c)) {
        removed.push(c);
        return false;
      }
      return true;
    });
    return removed;
  }

  // Mail log: what the service "sent", newest last.

  recordMail(entry) {
    this.state.mails.push(entry);
    if (this.state.mails.length > MAX_MAILS) this.state.mails.splice(0, this.state.mails.length - MAX_MAILS);
  }

  lastMail(email, mode = null) {
    const key = normaliseEmail(email);
    for (let i = this.state.mails.length - 1; i >= 0; i--) {
      const m = this.state.mails[i];
      if (m.emailKey === key && (mode === null || m.mode === mode)) return m;
    }
    return null;
  }

  recordFault(entry) {
    this.state.faults.push(entry);
    if (this.state.faults.length > MAX_FAULT_REPORTS) {
      this.state.faults.splice(0, this.state.faults.length - MAX_FAULT_REPORTS);
    }
  }
}

module.exports = { Store, normaliseEmail, STATE_FILE };
