'use strict';

const { describe, it, before, after, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const WebSocket = require('ws');
const {
  startTestService,
  clientFor,
  writtenClip,
  connectPeer,
  register,
  waitFor,
  EventQueue,
} = require('../test_support/harness');

const PASCAL_KEYS = [
  'Id', 'UserId', 'SocketId', 'UserEmail', 'DeviceId', 'DeviceName', 'ContentType', 'Content', 'DeviceOS',
  'IsEncrypted', 'UserGroupId', 'IsFavourite', 'CreatedDate', 'UpdatedDate', 'Action',
];

// A bare Engine.IO 3 peer over a WebSocket, to see the frames themselves.
function rawPeer(service, headers = { foo: 'bar' }) {
  const ws = new WebSocket(`ws://127.0.0.1:${service.socketPort}/socket.io/?EIO=3&transport=websocket`, { headers });
  const frames = new EventQueue(ws, 'message');
  const closed = new Promise((resolve) => ws.on('close', resolve));
  return {
    ws,
    closed,
    async next(timeoutMs) {
      return (await frames.next(timeoutMs)).payload.toString();
    },
  };
}

describe('real-time channel', () => {
  let service;
  let client;
  const peers = [];

  before(async () => {
    service = await startTestService();
    client = clientFor(service);
  });
  afterEach(() => {
    while (peers.length) peers.pop().socket.close();
  });
  after(() => service.close());

  async function registeredPeer(userId, options) {
    const peer = connectPeer(service, options);
    peers.push(peer);
    await peer.connects.next();
    const answer = await register(peer.socket, userId);
    assert.equal(answer.status, 'Success');
    return peer;
  }

  const insert = (s, content) => client.session(s, 'POST', '/Clip/Insert', { body: writtenClip(s, { Content: content }) });

  it('a registered peer gets "Add" within 100 ms of the upload, and nothing of other users', async () => {
    const alice = await client.seed({ email: 'alice@rt.test' });
    const bob = await client.seed({ email: 'bob@rt.test', device: { deviceId: 'BOB/*~*/' } });
    const alicePeer = await registeredPeer(alice.user.id);
    const bobPeer = await registeredPeer(bob.user.id);

    const sentAt = performance.now();
    const res = await insert(alice, 'for alice');
    assert.equal(res.json.status, 'Success');
    const event = await alicePeer.clips.next();
    assert.ok(event.at - sentAt < 100, `event after ${Math.round(event.at - sentAt)} ms`);
    assert.equal(event.payload.Action, 'Add');
    assert.equal(event.payload.Content, 'for alice');
    assert.equal(event.payload.UserId, alice.user.id);
    assert.deepEqual(Object.keys(event.payload), PASCAL_KEYS);

    // Events reach a peer in the order they were sent, so Bob's own clip
    // arriving first shows that Alice's never came to him.
    await insert(bob, 'for bob');
    const bobs = await bobPeer.clips.next();
    assert.equal(bobs.payload.Content, 'for bob');
    assert.equal(alicePeer.clips.pending, 0);
  });

  it('every clip change is announced with its action', async () => {
    const s = await client.seed({ limits: { clipCount: 2 } });
    const peer = await registeredPeer(s.user.id);
    const next = async () => (await peer.clips.next()).payload;

    const added = (await insert(s, 'one')).json.content;
    assert.deepEqual([(await next()).Action], ['Add']);

    await client.session(s, 'PUT', '/Clip/Update/Content', { body: writtenClip(s, { Id: added.id, Content: 'one!' }) });
    const edit = await next();
    assert.deepEqual([edit.Action, edit.Id, edit.Content], ['Edit', added.id, 'one!']);

    await client.session(s, 'PUT', '/Clip/Update/Favourite', { query: { id: added.id, userId: s.user.id }, rawBody: '""' });
    const pin = await next();
    assert.deepEqual([pin.Action, pin.Id, pin.IsFavourite], ['Pin', added.id, true]);
    await client.session(s, 'PUT', '/Clip/Update/Favourite', { query: { id: added.id, userId: s.user.id }, rawBody: '""' });
    assert.equal((await next()).IsFavourite, false);

    await insert(s, 'two');
    await next();
    // The plan holds two clips: the third upload pushes out the oldest.
    await insert(s, 'three');
    const evicted = await next();
    assert.deepEqual([evicted.Action, evicted.Id], ['Delete', added.id]);
    assert.deepEqual([(await next()).Action], ['Add']);

    const [newest] = (await client.session(s, 'GET', '/Clip/Select/List', { query: { nextPage: 0, rowCount: 10, value: '' } })).json.content;
    await client.session(s, 'DELETE', '/Clip/Delete', { query: { id: newest.id, userId: s.user.id }, rawBody: '""' });
    const deleted = await next();
    assert.deepEqual([deleted.Action, deleted.Id], ['Delete', newest.id]);

    await client.session(s, 'DELETE', '/Clip/Clear', { query: { userId: s.user.id } });
    const clear = await next();
    assert.equal(clear.Action, 'ClearAll');
    assert.equal(clear.UserId, s.user.id);
  });

  it('a locked clip travels with its title only', async () => {
    const s = await client.seed();
    const peer = await registeredPeer(s.user.id);
    await client.session(s, 'POST', '/Clip/Insert', {
      body: writtenClip(s, { Content: `Bank/*~*/${s.user.id}/*~*/PIN 1234`, IsEncrypted: true }),
    });
    const event = (await peer.clips.next()).payload;
    assert.equal(event.IsEncrypted, true);
    assert.equal(event.Content, `Bank/*~*/${s.user.id}/*~*/`);
  });

  it('registering again for another user moves the connection to that user', async () => {
    const first = await client.seed();
    const second = await client.seed({ device: { deviceId: 'SECOND/*~*/' } });
    const peer = await registeredPeer(first.user.id);
    await register(peer.socket, second.user.id);
    await insert(first, 'first user');
    await insert(second, 'second user');
    assert.equal((await peer.clips.next()).payload.Content, 'second user');
    assert.equal(peer.clips.pending, 0);
  });

  it('unusable Register payloads are refused and join nothing', async () => {
    const peer = connectPeer(service);
    peers.push(peer);
    await peer.connects.next();
    for (const payload of [{}, { userid: 'abc' }, { userid: '' }, 'not json', { userid: '-3' }]) {
      const answer = await new Promise((resolve) => peer.socket.emit('Register', payload, resolve));
      assert.equal(answer.status, 'Fail', JSON.stringify(payload));
    }
    const sockets = (await client.dev('GET', '/sockets')).json.content;
    assert.equal(sockets.find((c) => c.id === peer.socket.id).userId, null);
  });

  it('a dropped connection comes back by itself and registers again', async () => {
    const s = await client.seed();
    const peer = connectPeer(service);
    peers.push(peer);
    // Like the desktop client: register on every connect.
    peer.socket.on('connect', () => peer.socket.emit('Register', { userid: String(s.user.id) }));
    await peer.connects.next();
    const registrations = async () => {
      const list = (await client.dev('GET', '/sockets')).json.content;
      return list.filter((c) => c.userId === s.user.id);
    };
    await waitFor(async () => (await registrations()).length === 1, { what: 'first registration' });

    const drop = await client.dev('POST', '/sockets/drop', { mode: 'close' });
    assert.ok(drop.json.content.dropped >= 1);
    await peer.connects.next();
    const [again] = await waitFor(async () => {
      const list = await registrations();
      return list.length === 1 && list[0].id === peer.socket.id ? list : null;
    }, { what: 'registration after reconnect' });
    assert.equal(again.headers.foo, 'bar');

    await insert(s, 'after the drop');
    assert.equal((await peer.clips.next()).payload.Content, 'after the drop');
  });

  it('a server-side disconnect is not followed by a reconnection', async () => {
    const s = await client.seed();
    const peer = await registeredPeer(s.user.id);
    const reason = new Promise((resolve) => peer.socket.once('disconnect', resolve));
    await client.dev('POST', '/sockets/drop', { mode: 'disconnect' });
    assert.equal(await reason, 'io server disconnect');
  });

  it('speaks Engine.IO 3 frames to a bare WebSocket peer', async () => {
    const s = await client.seed();
    const peer = rawPeer(service);
    try {
      const open = await peer.next();
      assert.equal(open[0], '0');
      const handshake = JSON.parse(open.slice(1));
      assert.deepEqual([handshake.pingInterval, handshake.pingTimeout], [25000, 5000]);
      assert.deepEqual(handshake.upgrades, []);
      assert.equal(await peer.next(), '40');

      peer.ws.send('2');
      assert.equal(await peer.next(), '3');

      peer.ws.send(`42["Register",{"userid":"${s.user.id}"}]`);
      const sockets = await waitFor(async () => {
        const list = (await client.dev('GET', '/sockets')).json.content;
        return list.find((c) => c.userId === s.user.id);
      }, { what: 'registration' });
      assert.deepEqual(sockets.query, { EIO: '3', transport: 'websocket' });
      assert.equal(sockets.headers.foo, 'bar');

      await insert(s, 'frame');
      const frame = await peer.next();
      assert.match(frame, /^42\["Cliplistener",\{/);
      const [name, payload] = JSON.parse(frame.slice(2));
      assert.equal(name, 'Cliplistener');
      assert.equal(payload.Content, 'frame');
      assert.equal(payload.Action, 'Add');
    } finally {
      peer.ws.close();
    }
  });

  it('clearing the clips and removing the account announce "ClearAll" to every device of the account', async () => {
    const email = 'cleared@rt.test';
    const s = await client.seed({ email, password: 'cleared-pw', clips: ['a', { content: 'b', isFavourite: true }] });
    const bystander = await client.seed({ device: { deviceId: 'BYSTANDER/*~*/' } });
    const peers = [await registeredPeer(s.user.id), await registeredPeer(s.user.id)];
    const bystanderPeer = await registeredPeer(bystander.user.id);

    await client.session(s, 'DELETE', '/Clip/Clear', { query: { userId: s.user.id } });
    await client.anon('PUT', '/Auth/Verification/Resend', { query: { email, mode: 2 } });
    const code = await client.lastCode(email, 2);
    assert.equal((await client.session(s, 'DELETE', '/Auth/Delete', { query: { code } })).json.status, 'Success');
    for (const peer of peers) {
      for (const what of ['clear', 'account removal']) {
        const event = (await peer.clips.next()).payload;
        assert.deepEqual(Object.keys(event), PASCAL_KEYS, what);
        assert.deepEqual([event.Action, event.UserId, event.Id, event.Content], ['ClearAll', s.user.id, null, null], what);
      }
    }
    // The bystander's own upload arriving first shows that no clear reached it.
    await insert(bystander, 'still here');
    assert.equal((await bystanderPeer.clips.next()).payload.Content, 'still here');
  });

  it('connection counts tell reconnections apart, per user and overall', async () => {
    const s = await client.seed();
    const count = async (query = '') => (await client.dev('GET', `/sockets/count${query}`)).json.content;
    const before = await count();
    assert.deepEqual(await count(`?userId=${s.user.id}`), { userId: s.user.id, opened: 0, open: 0, registrations: 0 });

    const peer = connectPeer(service);
    peers.push(peer);
    peer.socket.on('connect', () => peer.socket.emit('Register', { userid: String(s.user.id) }));
    await peer.connects.next();
    const mine = () => count(`?userId=${s.user.id}`);
    await waitFor(async () => (await mine()).registrations === 1, { what: 'first registration' });
    assert.deepEqual(await mine(), { userId: s.user.id, opened: 1, open: 1, registrations: 1 });
    // Registering again on the same connection is not a new connection.
    await register(peer.socket, s.user.id);
    assert.deepEqual(await mine(), { userId: s.user.id, opened: 1, open: 1, registrations: 2 });

    await client.dev('POST', '/sockets/drop', { mode: 'close' });
    await peer.connects.next();
    await waitFor(async () => {
      const c = await mine();
      return c.opened === 2 && c.open === 1;
    }, { what: 'registration after the reconnection' });

    const after = await count();
    assert.ok(after.opened >= before.opened + 2, JSON.stringify({ before, after }));
    const listed = (await client.dev('GET', '/sockets')).json.content;
    assert.deepEqual(after.users.find((u) => u.userId === s.user.id), await mine());
    const own = listed.find((c) => c.id === peer.socket.id);
    assert.ok(own.number > before.opened, 'connections are numbered in the order they opened');

    peer.socket.close();
    await waitFor(async () => (await mine()).open === 0, { what: 'the closed connection to go' });
    assert.equal((await mine()).opened, 2);
    assert.equal((await client.dev('GET', '/sockets/count?userId=abc')).status, 400);
  });

  it('counts Register frames, sends raw events to one user and ends only that user\'s connections', async () => {
    const s = await client.seed();
    const other = await client.seed();
    const frames = async (id) => (await client.dev('GET', `/sockets/registers?userId=${id}`)).json.content.frames;
    const mine = await registeredPeer(s.user.id);
    const theirs = await registeredPeer(other.user.id);
    await register(mine.socket, s.user.id);
    assert.equal(await frames(s.user.id), 2);
    assert.equal(await frames(other.user.id), 1);

    const sent = await client.dev('POST', '/sockets/emit', { userId: s.user.id, payloads: [{ Id: 1, UserId: other.user.id }, 'raw text'] });
    assert.equal(sent.json.content.sent, 2);
    assert.deepEqual((await mine.clips.next()).payload, { Id: 1, UserId: other.user.id });
    assert.equal((await mine.clips.next()).payload, 'raw text');
    assert.equal(theirs.clips.pending, 0);

    const disconnects = new EventQueue(mine.socket, 'disconnect');
    const ended = await client.dev('POST', '/sockets/disconnect', { userId: s.user.id, mode: 'disconnect' });
    assert.equal(ended.json.content.ended, 1);
    assert.equal((await disconnects.next()).payload, 'io server disconnect');
    assert.ok(theirs.socket.connected);

    const theirDisconnects = new EventQueue(theirs.socket, 'disconnect');
    await client.dev('POST', '/sockets/disconnect', { userId: other.user.id, mode: 'engine-close' });
    assert.equal((await theirDisconnects.next()).payload, 'transport close');
    await theirs.connects.next(); // an engine close is a lost connection: the peer comes back
    assert.equal((await client.dev('POST', '/sockets/disconnect', { userId: s.user.id, mode: 'other' })).status, 400);
  });
});

describe('real-time channel with short ping settings', () => {
  let service;

  before(async () => {
    service = await startTestService({ pingInterval: 100, pingTimeout: 100 });
  });
  after(() => service.close());

  it('announces the configured ping settings and answers pings', async () => {
    const peer = connectPeer(service);
    try {
      await peer.connects.next();
      const pongs = new EventQueue(peer.socket, 'pong');
      for (let i = 0; i < 3; i++) await pongs.next();
      assert.equal(peer.socket.connected, true);
    } finally {
      peer.socket.close();
    }
  });

  it('closes a peer that stops pinging', async () => {
    const peer = rawPeer(service);
    const open = JSON.parse((await peer.next()).slice(1));
    assert.deepEqual([open.pingInterval, open.pingTimeout], [100, 100]);
    await peer.closed;
  });
});

describe('connection counts and /dev/reset', () => {
  let service;
  let client;

  before(async () => {
    service = await startTestService();
    client = clientFor(service);
  });
  after(() => service.close());

  it('start again from nothing on reset, and count the reconnections that follow', async () => {
    const s = await client.seed();
    const peer = connectPeer(service);
    try {
      peer.socket.on('connect', () => peer.socket.emit('Register', { userid: '1' }));
      await peer.connects.next();
      const count = async () => (await client.dev('GET', '/sockets/count')).json.content;
      await waitFor(async () => (await count()).users.length === 1, { what: 'registration' });
      assert.equal(s.user.id, 1);

      const reset = await client.dev('POST', '/reset');
      assert.equal(reset.json.content.droppedSockets, 1);
      await peer.connects.next();
      const counts = await waitFor(async () => {
        const c = await count();
        return c.users.length === 1 && c.open === 1 ? c : null;
      }, { what: 'the reconnection after reset' });
      assert.deepEqual(counts, { opened: 1, open: 1, users: [{ userId: 1, opened: 1, open: 1, registrations: 1 }] });
    } finally {
      peer.socket.close();
    }
  });
});
