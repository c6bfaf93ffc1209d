'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startTestService, clientFor, request, writtenClip, SERVICE_TOKEN, CLIENT_TOKEN } = require('../test_support/harness');
const { isLoopback } = require('../lib/dev');
const { isNewerVersion } = require('../lib/api');

describe('version check', () => {
  let service;
  let client;

  before(async () => {
    service = await startTestService();
    client = clientFor(service);
  });
  after(() => service.close());

  const check = (query = {}) =>
    request(service, 'GET', '/api/Version/Update', {
      query: { token: SERVICE_TOKEN, platform: 'Desktop', os: 'Windows', appVersion: '4.0.1', ...query },
      headers: { CustomToken: CLIENT_TOKEN, DeviceToken: '/*~*/', 'Content-Type': 'application/json' },
    });

  it('answers "Fail" while no update is offered', async () => {
    await client.dev('DELETE', '/version');
    const res = await check();
    assert.deepEqual([res.status, res.json.status], [200, 'Fail']);
  });

  it('offers a configured update to older clients of its platform', async () => {
    const set = await client.dev('PUT', '/version', { version: '4.2.0', updateType: 'Critical', releaseNote: '<b>Big</b>' });
    assert.equal(set.status, 200);
    const res = await check();
    assert.equal(res.json.status, 'Success');
    assert.deepEqual(Object.keys(res.json.content), [
      'id', 'platform', 'os', 'version', 'updateType', 'releaseNote', 'downloadLink', 'createdDate',
    ]);
    assert.deepEqual(
      [res.json.content.version, res.json.content.updateType, res.json.content.releaseNote],
      ['4.2.0', 'Critical', '<b>Big</b>'],
    );
    const cases = [
      [{ appVersion: '4.2.0' }, 'Fail'],
      [{ appVersion: '4.10.0' }, 'Fail'],
      [{ appVersion: '3.9.9' }, 'Success'],
      [{ os: 'Android' }, 'Fail'],
      [{ platform: 'Mobile' }, 'Fail'],
    ];
    for (const [query, status] of cases) assert.equal((await check(query)).json.status, status, JSON.stringify(query));
    // The offer stays until it is removed.
    assert.equal((await check()).json.status, 'Success');
  });

  it('a one-time offer is answered once', async () => {
    await client.dev('PUT', '/version', { updateType: 'Patch', once: true });
    assert.equal((await check()).json.content.updateType, 'Patch');
    assert.equal((await check()).json.status, 'Fail');
  });

  it('missing query keys are a 400', async () => {
    const res = await check({ appVersion: undefined });
    assert.equal(res.status, 400);
  });

  it('compares dotted versions by their numbers', () => {
    const cases = [
      ['4.0.2', '4.0.1', true],
      ['4.0.1', '4.0.1', false],
      ['4.0.10', '4.0.9', true],
      ['4.1', '4.0.9', true],
      ['4.0.0', '4', false],
      ['5.0.0-beta', '4.0.1', true],
    ];
    for (const [offered, current, newer] of cases) assert.equal(isNewerVersion(offered, current), newer, `${offered} vs ${current}`);
  });
});

describe('fault reports', () => {
  let service;
  let client;

  before(async () => {
    service = await startTestService();
    client = clientFor(service);
  });
  after(() => service.close());

  it('are stored and listed', async () => {
    const report = {
      Exception: {
        MethodName: 'viewLockedClip',
        Message: 'type error',
        Details: '#0 somewhere',
        Platform: 'Desktop',
        User: 'System User',
        DateTime: '2024/03/05 : 04:07:PM',
        OS: 'Windows',
        Version: '4.0.1',
        Id: null,
        Status: null,
        CreatedDate: null,
      },
      Inputs: null,
    };
    const res = await client.anon('POST', '/Exception/Insert', { body: report });
    assert.equal(res.json.status, 'Success');
    const listed = (await client.dev('GET', '/exceptions')).json.content;
    assert.deepEqual(listed.at(-1).exception, report.Exception);
    assert.equal(listed.at(-1).inputs, null);
  });

  it('accept a report without an exception but refuse fields of the wrong type', async () => {
    assert.equal((await client.anon('POST', '/Exception/Insert', { body: { Inputs: null } })).json.status, 'Success');
    const bad = await client.anon('POST', '/Exception/Insert', { body: { Exception: { MethodName: 3 }, Inputs: null } });
    assert.equal(bad.status, 400);
  });
});

describe('injected faults', () => {
  let service;
  let client;
  let session;

  before(async () => {
    service = await startTestService();
    client = clientFor(service);
    session = await client.seed();
  });
  after(() => service.close());

  const statistics = () => client.session(session, 'GET', '/Clip/Statistics');
  const arm = (spec) => client.dev('POST', '/fault', { path: '/api/Clip/Statistics', ...spec });

  const KINDS = [
    ['401', { kind: '401' }, (res) => assert.deepEqual([res.status, res.text], [401, ''])],
    ['500 with HTML', { kind: 'html500' }, (res) => {
      assert.equal(res.status, 500);
      assert.match(res.headers.get('content-type'), /^text\/html/);
      assert.match(res.text, /^<!DOCTYPE html>/);
    }],
    ['broken envelope', { kind: 'malformed' }, (res) => {
      assert.equal(res.status, 200);
      assert.throws(() => JSON.parse(res.text));
    }],
    ['envelope of wrong types', { kind: 'wrongTypes' }, (res) => {
      assert.equal(res.status, 200);
      assert.equal(typeof res.json.status, 'number');
    }],
    ['JSON that is not an object', { kind: 'notObject' }, (res) => assert.ok(Array.isArray(res.json))],
    ['status with envelope', { kind: 'status', httpStatus: 503, message: 'Down for maintenance' }, (res) => {
      assert.deepEqual([res.status, res.json.status, res.json.message], [503, 'Fail', 'Down for maintenance']);
    }],
    ['raw answer', { kind: 'raw', httpStatus: 502, contentType: 'text/plain', body: 'Bad gateway' }, (res) => {
      assert.deepEqual([res.status, res.text], [502, 'Bad gateway']);
    }],
    ['deeply nested arrays', { kind: 'deep', size: 1000 }, (res) => {
      assert.equal(res.status, 200);
      assert.equal(res.text, '['.repeat(1000) + ']'.repeat(1000));
    }],
    ['a huge Fail envelope', { kind: 'huge', size: 200000 }, (res) => {
      assert.equal(res.status, 200);
      assert.equal(res.text.length, 200000);
      assert.deepEqual([res.json.status, res.json.message.length], ['Fail', 200000 - 45]);
    }],
  ];

  for (const [label, spec, expect] of KINDS) {
    it(`${label}: only the next answer of the path`, async () => {
      assert.equal((await arm(spec)).status, 200);
      // Another path is not affected.
      assert.equal((await client.session(session, 'GET', '/Auth/Verification')).json.status, 'Success');
      expect(await statistics());
      const normal = await statistics();
      assert.deepEqual([normal.status, normal.json.status], [200, 'Success']);
    });
  }

  it('a delayed answer comes after the delay and is otherwise normal', async () => {
    await arm({ kind: 'delay', delayMs: 300 });
    const started = performance.now();
    const res = await statistics();
    assert.ok(performance.now() - started >= 290);
    assert.equal(res.json.status, 'Success');
  });

  it('a dropped connection gives no answer at all', async () => {
    await arm({ kind: 'drop' });
    await assert.rejects(statistics());
    assert.equal((await statistics()).json.status, 'Success');
  });

  for (const kind of ['endless', 'reset']) {
    it(`${kind}: the announced body never arrives whole`, async () => {
      await arm({ kind });
      const controller = new AbortController();
      const timer = setTimeout(() => controller.abort(), 1000);
      await assert.rejects(
        fetch(`${service.restBase}/api/Clip/Statistics`, { signal: controller.signal }).then((r) => r.text()),
      );
      clearTimeout(timer);
      assert.equal((await statistics()).json.status, 'Success');
    });
  }

  it('the request log also keeps requests whose answer was faulted or dropped', async () => {
    await client.dev('DELETE', '/requests');
    await arm({ kind: 'status', httpStatus: 503 });
    await statistics();
    await arm({ kind: 'drop' });
    await assert.rejects(statistics());
    await arm({ kind: '401', path: '/api/Clip/Insert' });
    await client.session(session, 'POST', '/Clip/Insert', { body: writtenClip(session) });
    const logged = (await client.dev('GET', '/requests')).json.content;
    assert.deepEqual(logged.map((r) => [r.method, r.path, r.status]), [
      ['GET', '/api/Clip/Statistics', 503],
      ['GET', '/api/Clip/Statistics', null],
      ['POST', '/api/Clip/Insert', 401],
    ]);
    assert.equal(logged[0].headers.authtoken, '<redacted>');
    assert.equal(logged[2].body.Content, writtenClip(session).Content);
  });

  it('count and method narrow a fault', async () => {
    await client.dev('POST', '/fault', { path: '/api/Clip/Insert', method: 'POST', kind: '401', count: 2 });
    const insert = () => client.session(session, 'POST', '/Clip/Insert', { body: writtenClip(session) });
    assert.equal((await client.session(session, 'GET', '/Clip/Insert')).status, 405);
    assert.equal((await insert()).status, 401);
    assert.equal((await insert()).status, 401);
    assert.equal((await insert()).status, 200);
  });

  it('bad fault specifications are refused', async () => {
    const cases = [
      { kind: 'explode' },
      { kind: 'delay' },
      { kind: 'status', httpStatus: 99 },
      { kind: '401', path: 'Clip/Statistics' },
      { kind: '401', count: 0 },
    ];
    for (const spec of cases) assert.equal((await arm(spec)).status, 400, JSON.stringify(spec));
    assert.deepEqual((await client.dev('GET', '/faults')).json.content, []);
  });
});

describe('dev endpoints', () => {
  let service;
  let client;

  before(async () => {
    service = await startTestService();
    client = clientFor(service);
  });
  after(() => service.close());

  it('answer loopback callers only', () => {
    const cases = [
      ['127.0.0.1', true],
      ['127.4.5.6', true],
      ['::1', true],
      ['::ffff:127.0.0.1', true],
      ['10.0.0.1', false],
      ['::ffff:192.168.1.2', false],
      ['fe80::1', false],
      [undefined, false],
    ];
    for (const [address, loopback] of cases) assert.equal(isLoopback(address), loopback, String(address));
  });

  it('reset removes accounts, clips and offers', async () => {
    const s = await client.seed({ email: 'before@reset.test', clips: ['x'] });
    await client.dev('PUT', '/version', {});
    assert.equal((await client.dev('POST', '/reset')).status, 200);
    assert.equal((await client.session(s, 'GET', '/Auth/Verification')).status, 401);
    assert.equal((await client.dev('GET', '/account?email=before@reset.test')).status, 404);
    assert.equal((await client.dev('GET', '/version')).json.content, null);
    // Numbering starts over, as on a fresh service.
    assert.equal((await client.seed()).user.id, 1);
  });

  it('seed refuses a known address and unknown plans', async () => {
    await client.seed({ email: 'twice@seed.test' });
    assert.equal((await client.dev('POST', '/seed', { email: 'twice@seed.test' })).status, 409);
    assert.equal((await client.dev('POST', '/seed', { plan: 'Gold' })).status, 400);
    const premium = await client.seed({ plan: 'Premium' });
    assert.equal(premium.plan.planName, 'Premium');
    assert.equal(premium.plan.deviceCount, 10);
  });

  it('an unverified seeded user has no session', async () => {
    const s = await client.seed({ email: 'unverified@seed.test', verified: false });
    assert.equal(s.accessToken, null);
    const signIn = await client.anon('POST', '/Auth/SignIn', {
      body: { user: { email: 'unverified@seed.test', password: s.password }, device: { deviceId: 'X/*~*/' } },
    });
    assert.equal(signIn.json.status, 'Fail');
    assert.match((await client.lastCode('unverified@seed.test', 0)), /^\d{4}$/);
  });

  it('the request log keeps the query text as sent and hides secrets', async () => {
    const s = await client.seed({ password: 'log-password' });
    await client.dev('DELETE', '/requests');
    await request(service, 'GET', '/api/Clip/Select/List?nextPage=0&rowCount=10&value=a%20%26%20b%23', {
      headers: { AuthToken: s.accessToken, DeviceToken: s.deviceId },
    });
    await client.anon('POST', '/Auth/SignIn', { body: { user: { email: s.user.email, password: 'log-password' }, device: { deviceId: s.deviceId } } });
    const [list, signIn] = (await client.dev('GET', '/requests')).json.content;
    assert.equal(list.path, '/api/Clip/Select/List');
    assert.equal(list.rawQuery, 'nextPage=0&rowCount=10&value=a%20%26%20b%23');
    assert.equal(list.headers.authtoken, '<redacted>');
    assert.equal(list.headers.devicetoken, s.deviceId);
    assert.equal(signIn.rawQuery, 'token=<redacted>');
    assert.equal(signIn.body.user.password, '<redacted>');
    const everything = JSON.stringify((await client.dev('GET', '/requests')).json);
    for (const secret of [s.accessToken, SERVICE_TOKEN, CLIENT_TOKEN, 'log-password']) assert.ok(!everything.includes(secret));
  });
});

describe('web pages', () => {
  let service;

  before(async () => {
    service = await startTestService();
  });
  after(() => service.close());

  for (const path of ['/', '/terms', '/contact', '/Windows', '/status']) {
    it(`${path} is an HTML page`, async () => {
      const res = await request(service, 'GET', path);
      assert.equal(res.status, 200);
      assert.match(res.headers.get('content-type'), /^text\/html/);
      assert.match(res.text, /<title>[^<]+ - Relavo<\/title>/);
    });
  }
});
