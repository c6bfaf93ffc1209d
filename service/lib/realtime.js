'use strict';

const http = require('node:http');
const https = require('node:https');
const socketIo = require('socket.io');

const CLIP_EVENT = 'Cliplistener';
const REGISTER_EVENT = 'Register';

function roomOf(userId) {
  return `user:${userId}`;
}

// Reads the user number out of a "Register" payload: {"userid": "12"}.
// A JSON text of that object and a numeric userid are taken as well.
function registeredUserId(payload) {
  let value = payload;
  if (typeof value === 'string') {
    try {
      value = JSON.parse(value);
    } catch {
      return null;
    }
  }
  if (!value || typeof value !== 'object') return null;
  const raw = value.userid;
  const text = typeof raw === 'number' ? String(raw) : raw;
  if (typeof text !== 'string' || !/^\d+$/.test(text.trim())) return null;
  const id = Number(text.trim());
  return Number.isSafeInteger(id) && id > 0 ? id : null;
}

// The Socket.IO 2 server (Engine.IO protocol 3) on its own port. Clients
// register for one user's room and receive every clip change of that user.
class Realtime {
  constructor({ tls, host, port, pingInterval, pingTimeout, log }) {
    this.host = host;
    this.port = port;
    this.log = log;
    this.connections = new Map();
    this.resetCounts();
    const notFound = (req, res) => {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('Not found\n');
    };
    this.httpServer = tls ? https.createServer(tls, notFound) : http.createServer(notFound);
    this.io = socketIo(this.httpServer, {
      path: '/socket.io',
      serveClient: false,
      cookie: false,
      pingInterval,
      pingTimeout,
    });
    this.io.on('connection', (socket) => this.onConnection(socket));
  }

  // Running totals since start or the last /dev/reset, so that tests can tell
  // a reconnection from a connection that stayed up.
  resetCounts() {
    this.opened = 0;
    this.perUser = new Map();
    this.registerFrames = { total: 0, perUser: new Map() };
  }

  userCounts(userId) {
    let counts = this.perUser.get(userId);
    if (!counts) {
      counts = { opened: 0, registrations: 0 };
      this.perUser.set(userId, counts);
    }
    return counts;
  }

  onConnection(socket) {
    const handshake = socket.handshake;
    this.opened += 1;
    const record = {
      id: socket.id,
      number: this.opened,
      connectedAt: new Date().toISOString(),
      transport: socket.conn.transport.name,
      query: { EIO: handshake.query.EIO, transport: handshake.query.transport },
      headers: { foo: handshake.headers.foo ?? null, 'user-agent': handshake.headers['user-agent'] ?? null },
      userId: null,
      registrations: 0,
    };
    this.connections.set(socket.id, record);
    socket.conn.on('upgrade', () => {
      record.transport = socket.conn.transport.name;
    });
    this.log(`socket ${socket.id} connected over ${record.transport}`);
    const seenUsers = new Set();

    socket.on(REGISTER_EVENT, (payload, ack) => {
      const userId = registeredUserId(payload);
      this.countRegisterFrame(userId);
      if (userId === null) {
        this.log(`socket ${socket.id} sent an unusable Register payload`);
        if (typeof ack === 'function') ack({ status: 'Fail', message: 'userid must be a user number' });
        return;
      }
      if (record.userId !== null && record.userId !== userId) socket.leave(roomOf(record.userId));
      socket.join(roomOf(userId));
      const counts = this.userCounts(userId);
      // A connection counts once for each user it registers for.
      if (!seenUsers.has(userId)) {
        seenUsers.add(userId);
        counts.opened += 1;
      }
      counts.registrations += 1;
      record.userId = userId;
      record.registrations += 1;
      this.log(`socket ${socket.id} registered for user ${userId}`);
      if (typeof ack === 'function') ack({ status: 'Success', message: 'Registered' });
    });

    socket.on('disconnect', (reason) => {
      this.connections.delete(socket.id);
      this.log(`socket ${socket.id} disconnected (${reason})`);
    });
  }

  // Every "Register" frame as it arrives, usable or not, so that tests can
  // tell a client that registers once per connection from one that repeats.
  countRegisterFrame(userId) {
    this.registerFrames.total += 1;
    if (userId === null) return;
    this.registerFrames.perUser.set(userId, (this.registerFrames.perUser.get(userId) ?? 0) + 1);
  }

  registerFrameCounts(userId = null) {
    if (userId !== null) return { userId, frames: this.registerFrames.perUser.get(userId) ?? 0, opened: this.opened };
    return { frames: this.registerFrames.total, opened: this.opened };
  }

  socketsOf(userId) {
    return Object.values(this.io.sockets.connected).filter((s) => {
      const record = this.connections.get(s.id);
      return record && record.userId === userId;
    });
  }

  // Ends one user's connections from the server side.
  // disconnect: a Socket.IO disconnect packet ("1" in the default namespace).
  // engine-close: an Engine.IO close packet, then the transport goes.
  disconnectUser(userId, mode) {
    const sockets = this.socketsOf(userId);
    for (const socket of sockets) {
      if (mode === 'engine-close') {
        socket.conn.sendPacket('close');
        socket.conn.close();
      } else {
        socket.disconnect(true);
      }
    }
    return sockets.length;
  }

  // Sends "Cliplistener" events as given to the room of one user, in order.
  emitRaw(userId, payloads) {
    for (const payload of payloads) this.io.to(roomOf(userId)).emit(CLIP_EVENT, payload);
    return payloads.length;
  }

  emitClipEvent(userId, payload) {
    this.io.to(roomOf(userId)).emit(CLIP_EVENT, payload);
  }

  listConnections() {
    return [...this.connections.values()].map((c) => ({ ...c }));
  }

  // opened: connections since start or reset; open: those still up. For a
  // user, a connection counts from its first "Register" for that user, and is
  // open while that user is the one it last registered for.
  counts(userId = null) {
    const open = [...this.connections.values()];
    const forUser = (id) => {
      const counts = this.perUser.get(id) || { opened: 0, registrations: 0 };
      return { userId: id, opened: counts.opened, open: open.filter((c) => c.userId === id).length, registrations: counts.registrations };
    };
    if (userId !== null) return forUser(userId);
    return {
      opened: this.opened,
      open: open.length,
      users: [...this.perUser.keys()].sort((a, b) => a - b).map(forUser),
    };
  }

  // close: the transport goes away without a Socket.IO goodbye, as when the
  //   network drops; clients reconnect by themselves.
  // terminate: the TCP connection is destroyed without a WebSocket close frame.
  // disconnect: a Socket.IO server-side disconnect; clients do not reconnect.
  drop(mode = 'close') {
    const sockets = Object.values(this.io.sockets.connected);
    for (const socket of sockets) {
      if (mode === 'disconnect') {
        socket.disconnect(true);
      } else if (mode === 'terminate' && socket.conn.transport.socket && socket.conn.transport.socket.terminate) {
        socket.conn.transport.socket.terminate();
      } else {
        socket.conn.close();
      }
    }
    return sockets.length;
  }

  listen() {
    return new Promise((resolve, reject) => {
      this.httpServer.once('error', reject);
      this.httpServer.listen(this.port, this.host, () => {
        this.httpServer.off('error', reject);
        resolve(this.httpServer.address().port);
      });
    });
  }

  close() {
    return new Promise((resolve) => {
      if (!this.httpServer.listening) {
        resolve();
        return;
      }
      for (const socket of Object.values(this.io.sockets.connected)) socket.conn.close();
      this.io.close(() => resolve());
      this.httpServer.closeAllConnections();
    });
  }
}

module.exports = { Realtime, registeredUserId, CLIP_EVENT, REGISTER_EVENT };
