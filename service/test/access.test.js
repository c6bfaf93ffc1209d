'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const {
  SERVICE_TOKEN,
  CLIENT_TOKEN,
  startTestService,
  request,
  clientFor,
  writtenClip,
} = require('../test_support/harness');

// Every REST operation with the header set it needs. Queries and bodies are
// valid, so that only the headers decide between 401 and an envelope.
const ANONYMOUS = [
  ['POST', '/Auth/SignIn', {}, { user: { email: 'a@b.test', password: 'x' }, device: { deviceId: 'd' } }],
  ['POST', '/Auth/SignUp', {}, { user: { name: 'n', email: 'new@b.test', password: 'longenough' } }],
  ['PUT', '/Auth/Verification/Resend', { email: 'nobody@b.test', mode: 0 }],
  ['GET', '/Auth/Verification/Confirm', { email: 'nobody@b.test', code: '1234' }],
  ['PUT', '/Auth/Reset/Password', {}, { email: 'nobody@b.test', newPassword: 'longenough1', verificationCode: '1234' }],
  ['GET', '/Device/Select/List', { email: 'nobody@b.test' }],
  ['PUT', '/Device/Update/Inactive', {}, { id: 999 }],
  ['POST', '/Exception/Insert', {}, { Exception: { MethodName: 'signIn' }, Inputs: null }],
];

const SESSION = [
  ['GET', '/Auth/Verification'],
  ['PUT', '/Auth/Update/Password', {}, { userEmail: 'x@y.test', oldPassword: 'a', newPassword: 'b' }],
  ['PUT', '/User/Update', { name: 'N' }],
  ['DELETE', '/Auth/Delete', { code: '0000' }],
  ['POST', '/Clip/Insert', {}, 'clip'],
  ['PUT', '/Clip/Update/Content', {}, 'clip'],
  ['GET', '/Clip/Select/List', { nextPage: 0, rowCount: 10, value: '' }],
  ['GET', '/Clip/Select/Favorite', { nextPage: 0, rowCount: 10, value: '' }],
  ['PUT', '/Clip/Update/Favourite', { id: 1, userId: 1 }, ''],
  ['DELETE', '/Clip/Delete', { id: 1, userId: 1 }, ''],
  ['DELETE', '/Clip/Clear', { userId: 1 }],
  ['GET', '/Clip/Statistics'],
  ['GET', '/Clip/Select/Locked', { id: 1 }],
];

function bodyFor(spec, session) {
  if (spec === 'clip') return writtenClip(session, { Id: 1 });
  return spec;
}

async function call(service, method, path, { query = {}, headers = {}, body } = {}) {
  return request(service, method, `/api${path}`, { query, headers, body });
}

function assertRefused(res, label) {
  assert.equal(res.status, 401, label);
  assert.equal(res.text, '', label);
}

function assertEnvelope(res) {
  assert.notEqual(res.status, 401, res.text);
  assert.ok(res.json && ['Success', 'Fail'].includes(res.json.status), res.text);
  assert.equal(typeof res.json.message, 'string');
  assert.ok('content' in res.json);
}

describe('header sets', () => {
  let service;
  let client;
  let session;
  let other;

  before(async () => {
    service = await startTestService();
    client = clientFor(service);
    session = await client.seed({ email: 'owner@b.test', password: 'owner-password' });
    other = await client.seed({ email: 'other@b.test', device: { deviceId: 'OTHER/*~*/' } });
  });
  after(() => service.close());

  describe('anonymous operations need the service token and the client token', () => {
    for (const [method, path, query = {}, body] of ANONYMOUS) {
      it(`${method} ${path}`, async () => {
        const good = { CustomToken: CLIENT_TOKEN, 'Content-Type': 'application/json' };
        const cases = [
          ['no token', {}, good],
          ['wrong token', { token: `${SERVICE_TOKEN}x` }, good],
          ['no CustomToken', { token: SERVICE_TOKEN }, { 'Content-Type': 'application/json' }],
          ['wrong CustomToken', { token: SERVICE_TOKEN }, { ...good, CustomToken: 'nope' }],
          ['service token in CustomToken', { token: SERVICE_TOKEN }, { ...good, CustomToken: SERVICE_TOKEN }],
        ];
        for (const [label, tokenQuery, headers] of cases) {
          const res = await call(service, method, path, { query: { ...tokenQuery, ...query }, headers, body });
          assert.equal(res.status, 401, `${label}: ${res.text}`);
          assert.equal(res.text, '', label);
        }
        assertEnvelope(await call(service, method, path, { query: { token: SERVICE_TOKEN, ...query }, headers: good, body }));
      });
    }
  });

  describe('session operations need a live access token and its own device string', () => {
    for (const [method, path, query = {}, bodySpec] of SESSION) {
      it(`${method} ${path}`, async () => {
        const body = bodyFor(bodySpec, session);
        const extra = path === '/Clip/Select/Locked' ? { PasswordToken: 'owner-password' } : {};
        const base = { 'Content-Type': 'application/json', ...extra };
        const cases = [
          ['no AuthToken', { ...base, DeviceToken: session.deviceId }],
          ['unknown AuthToken', { ...base, AuthToken: 'forged', DeviceToken: session.deviceId }],
          ['no DeviceToken', { ...base, AuthToken: session.accessToken }],
          ['device string of another device', { ...base, AuthToken: session.accessToken, DeviceToken: other.deviceId }],
          ['token of another user with own device', { ...base, AuthToken: other.accessToken, DeviceToken: session.deviceId }],
          ['service tokens instead', { ...base, CustomToken: CLIENT_TOKEN }],
        ];
        for (const [label, headers] of cases) {
          const res = await call(service, method, path, { query: { token: SERVICE_TOKEN, ...query }, headers, body });
          assert.equal(res.status, 401, `${label}: ${res.text}`);
          assert.equal(res.text, '', label);
        }
        const ok = await call(service, method, path, {
          query,
          headers: { ...base, AuthToken: session.accessToken, DeviceToken: session.deviceId },
          body,
        });
        if (path === '/Clip/Select/Locked') assert.equal(ok.status, 200, ok.text);
        else assertEnvelope(ok);
      });
    }
  });

  it('a locked clip opens with the account password; a wrong one is a "Fail", not a refused session', async () => {
    const s = await client.seed({ password: 'the-password', clips: [{ content: 'secret', isEncrypted: true, title: 'T' }] });
    const id = s.clipIds[0];
    const read = (query, headers) => client.session(s, 'GET', '/Clip/Select/Locked', { query, headers });
    const cases = [
      ['missing', { id }, {}],
      ['wrong', { id }, { PasswordToken: 'the-passwore' }],
      ['empty', { id }, { PasswordToken: '' }],
      ['other letter case', { id }, { PasswordToken: 'THE-PASSWORD' }],
      ['wrong, for a clip that does not exist', { id: id + 1000 }, { PasswordToken: 'nope' }],
    ];
    for (const [label, query, headers] of cases) {
      const res = await read(query, headers);
      assert.equal(res.status, 200, label);
      assert.deepEqual(res.json, { status: 'Fail', message: 'Incorrect password', content: null }, label);
    }
    // The session survives mistyped passwords.
    assert.equal((await client.session(s, 'GET', '/Auth/Verification')).json.status, 'Success');

    const res = await read({ id }, { PasswordToken: 'the-password' });
    assert.equal(res.json.status, 'Success');
    assert.equal(res.json.content.content, 'secret');
  });

  it('a refused session is a 401 on the locked-clip read whatever the password', async () => {
    const s = await client.seed({ password: 'pw-of-ended', clips: [{ content: 'secret', isEncrypted: true, title: 'T' }] });
    const query = { id: s.clipIds[0] };
    const forged = { ...s, accessToken: 'forged' };
    for (const [label, session, password] of [
      ['forged token, right password', forged, 'pw-of-ended'],
      ['forged token, wrong password', forged, 'wrong'],
      ['forged token, no password', forged, undefined],
    ]) {
      const headers = password === undefined ? {} : { PasswordToken: password };
      assertRefused(await client.session(session, 'GET', '/Clip/Select/Locked', { query, headers }), label);
    }
  });

  it('the version check needs the client token, the service token and a DeviceToken', async () => {
    const query = { token: SERVICE_TOKEN, platform: 'Desktop', os: 'Windows', appVersion: '4.0.1' };
    const headers = { CustomToken: CLIENT_TOKEN, DeviceToken: '/*~*/' };
    assertRefused(await call(service, 'GET', '/Version/Update', { query, headers: { CustomToken: CLIENT_TOKEN } }));
    assertRefused(await call(service, 'GET', '/Version/Update', { query: { ...query, token: 'x' }, headers }));
    assertRefused(await call(service, 'GET', '/Version/Update', { query, headers: { ...headers, CustomToken: 'x' } }));
    assertEnvelope(await call(service, 'GET', '/Version/Update', { query, headers }));
  });

  it('a session ends for the device that is unlinked, not for the others', async () => {
    const email = 'two-devices@b.test';
    const first = await client.seed({ email, password: 'two-devices-pw', device: { deviceId: 'PC-A/*~*/' } });
    const signIn = await client.anon('POST', '/Auth/SignIn', {
      body: { user: { email, password: 'two-devices-pw' }, device: { deviceId: 'PC-B/*~*/', platform: 'Desktop', os: 'Windows' } },
    });
    const second = { ...first, accessToken: signIn.json.content.accessToken, deviceId: 'PC-B/*~*/' };
    const devices = (await client.anon('GET', '/Device/Select/List', { query: { email } })).json.content;
    const deviceA = devices.find((d) => d.deviceId === 'PC-A/*~*/');
    const unlink = await client.anon('PUT', '/Device/Update/Inactive', { body: deviceA });
    assert.equal(unlink.json.status, 'Success');
    assertRefused(await client.session(first, 'GET', '/Auth/Verification'));
    assert.equal((await client.session(second, 'GET', '/Auth/Verification')).json.status, 'Success');
  });
});

describe('malformed requests', () => {
  let service;
  let client;
  let session;

  before(async () => {
    service = await startTestService();
    client = clientFor(service);
    session = await client.seed({ email: 'm@b.test' });
  });
  after(() => service.close());

  const BODIES = [
    ['not JSON', '{"user": ', /not valid JSON/],
    ['JSON but not an object', '[1,2]', /must be a JSON object/],
    ['missing user', '{"device": {"deviceId": "d"}}', /'user'/],
    ['email of the wrong type', '{"user": {"email": 5, "password": "p"}, "device": {"deviceId": "d"}}', /'user\.email' must be text/],
    ['device of the wrong type', '{"user": {"email": "a@b.c", "password": "p"}, "device": "PC"}', /'device' must be an object/],
    ['missing device id', '{"user": {"email": "a@b.c", "password": "p"}, "device": {"deviceId": null}}', /'device\.deviceId'/],
  ];

  for (const [label, rawBody, message] of BODIES) {
    it(`sign-in with ${label} is a 400 "Fail" envelope`, async () => {
      const res = await request(service, 'POST', '/api/Auth/SignIn', {
        query: { token: SERVICE_TOKEN },
        headers: { CustomToken: CLIENT_TOKEN, 'Content-Type': 'application/json' },
        rawBody,
      });
      assert.equal(res.status, 400);
      assert.equal(res.json.status, 'Fail');
      assert.match(res.json.message, message);
    });
  }

  const CLIP_FIELDS = [
    ['Content as a number', { Content: 12 }, /'Content' must be text/],
    ['Content missing', { Content: null }, /'Content'/],
    ['IsFavourite as text', { IsFavourite: 'true' }, /'IsFavourite' must be true or false/],
    ['UserId as text', { UserId: '12' }, /'UserId' must be a whole number/],
    ['UserId with a fraction', { UserId: 1.5 }, /'UserId' must be a whole number/],
  ];
  for (const [label, fields, message] of CLIP_FIELDS) {
    it(`clip upload with ${label} is a 400`, async () => {
      const res = await client.session(session, 'POST', '/Clip/Insert', { body: writtenClip(session, fields) });
      assert.equal(res.status, 400, res.text);
      assert.equal(res.json.status, 'Fail');
      assert.match(res.json.message, message);
    });
  }

  const QUERIES = [
    ['nextPage missing', { rowCount: 10, value: '' }, /'nextPage'/],
    ['nextPage negative', { nextPage: -1, rowCount: 10, value: '' }, /'nextPage'/],
    ['rowCount not a number', { nextPage: 0, rowCount: 'ten', value: '' }, /'rowCount'/],
    ['rowCount zero', { nextPage: 0, rowCount: 0, value: '' }, /'rowCount'/],
  ];
  for (const [label, query, message] of QUERIES) {
    it(`clip list with ${label} is a 400`, async () => {
      const res = await client.session(session, 'GET', '/Clip/Select/List', { query });
      assert.equal(res.status, 400);
      assert.match(res.json.message, message);
    });
  }

  it('a repeated query key is refused rather than guessed', async () => {
    const res = await request(service, 'GET', '/api/Clip/Select/List?nextPage=0&nextPage=1&rowCount=10&value=', {
      headers: { AuthToken: session.accessToken, DeviceToken: session.deviceId },
    });
    assert.equal(res.status, 400);
  });

  it('a body that is not declared as JSON is a 415', async () => {
    const res = await client.session(session, 'POST', '/Clip/Insert', {
      headers: { 'Content-Type': 'text/plain' },
      rawBody: JSON.stringify(writtenClip(session)),
    });
    assert.equal(res.status, 415);
    assert.equal(res.json.status, 'Fail');
  });

  it('unknown paths and methods answer with an envelope, paths are case-sensitive', async () => {
    const unknown = await client.session(session, 'GET', '/Clip/Select/Everything');
    assert.equal(unknown.status, 404);
    assert.equal(unknown.json.status, 'Fail');
    const wrongCase = await client.session(session, 'GET', '/clip/statistics');
    assert.equal(wrongCase.status, 404);
    const wrongMethod = await client.session(session, 'GET', '/Clip/Insert');
    assert.equal(wrongMethod.status, 405);
    assert.equal(wrongMethod.headers.get('allow'), 'POST');
  });

  it('answers are JSON with the three envelope keys', async () => {
    const res = await client.session(session, 'GET', '/Clip/Statistics');
    assert.match(res.headers.get('content-type'), /^application\/json/);
    assert.deepEqual(Object.keys(res.json), ['status', 'message', 'content']);
  });
});
