'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startTestService, clientFor, writtenClip } = require('../test_support/harness');

const LOCKED_SPACE =
  'Please Note That Clip Limit of your Plan has reached as Your All Clip Space has taken by Locked Clips. Please Unlock or Delete Unnecessary Locked Clips to Free up Space for New Clips.Or You may consider Upgrading your Plan.';
const FAVOURITE_LIMIT =
  'Favorite Clip Count Limit of Your Plan has reached. Please Upgrade Your Relavo Plan for More Favorite Clips';
const FAVOURITE_DROPPED =
  "Please note that you have exceeded the limit for adding favorite clips. As a result, this clip won't be saved as a favorite. You may consider upgrading your package.";

const CLIP_KEYS = [
  'id', 'userId', 'socketId', 'userEmail', 'deviceId', 'deviceName', 'contentType', 'content', 'deviceOS',
  'isEncrypted', 'userGroupId', 'isFavourite', 'createdDate', 'updatedDate',
];

describe('clips', () => {
  let service;
  let client;

  before(async () => {
    service = await startTestService();
    client = clientFor(service);
  });
  after(() => service.close());

  const insert = (s, fields) => client.session(s, 'POST', '/Clip/Insert', { body: writtenClip(s, fields) });
  const list = (s, query, path = '/Clip/Select/List') =>
    client.session(s, 'GET', path, { query: { nextPage: 0, rowCount: 10, value: '', ...query } });
  const contents = async (s, query, path) => (await list(s, query, path)).json.content.map((c) => c.content);
  const favourite = (s, id) =>
    client.session(s, 'PUT', '/Clip/Update/Favourite', { query: { id, userId: s.user.id }, rawBody: '""' });

  it('an uploaded clip is listed in the camel-case form with the service filling the rest', async () => {
    const s = await client.seed();
    const res = await insert(s, { Content: 'first copy' });
    assert.deepEqual([res.status, res.json.status], [200, 'Success']);
    const [clip] = (await list(s)).json.content;
    assert.deepEqual(Object.keys(clip), CLIP_KEYS);
    assert.equal(clip.content, 'first copy');
    assert.equal(clip.userId, s.user.id);
    assert.equal(clip.userEmail, s.user.email);
    assert.equal(clip.deviceId, s.deviceId);
    assert.equal(clip.deviceOS, 'Windows');
    assert.equal(clip.contentType, 'text');
    assert.equal(clip.isFavourite, false);
    assert.equal(typeof clip.id, 'number');
    assert.match(clip.createdDate, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$/);
  });

  it('lists are newest first, paged by nextPage and rowCount', async () => {
    const s = await client.seed({ generateClips: 25 });
    const pages = [];
    for (const nextPage of [0, 1, 2, 3]) pages.push(await contents(s, { nextPage }));
    assert.deepEqual(pages.map((p) => p.length), [10, 10, 5, 0]);
    assert.equal(pages[0][0], 'Clip number 25');
    assert.equal(pages[2][4], 'Clip number 1');
    const all = pages.flat();
    assert.equal(new Set(all).size, 25);
    assert.deepEqual(await contents(s, { nextPage: 1, rowCount: 3 }), ['Clip number 22', 'Clip number 21', 'Clip number 20']);
  });

  it('search matches a substring without regard to case, including blanks and symbols', async () => {
    const s = await client.seed({
      clips: ['Fish & Chips', 'fish#tag', 'Salmon FISH pie', 'beef', 'a  b', { content: 'fish secret', isEncrypted: true, title: 'Recipe' }],
    });
    const cases = [
      ['fish', ['Salmon FISH pie', 'fish#tag', 'Fish & Chips']],
      ['FISH &', ['Fish & Chips']],
      ['#tag', ['fish#tag']],
      ['a  b', ['a  b']],
      ['nothing like it', []],
      // A locked clip is found by its title only.
      ['recipe', [`Recipe/*~*/${s.user.id}/*~*/`]],
      ['secret', []],
    ];
    for (const [value, expected] of cases) assert.deepEqual(await contents(s, { value }), expected, value);
    assert.equal((await contents(s, { value: '' })).length, 6);
    assert.equal((await contents(s, { value: undefined })).length, 6);
  });

  it('favourites are toggled, listed on their own and limited by the plan', async () => {
    const s = await client.seed({ limits: { favouriteCount: 2 }, clips: ['a', 'b', 'c', 'd'] });
    const [a, b, c] = s.clipIds;
    for (const id of [a, b]) {
      const res = await favourite(s, id);
      assert.equal(res.json.status, 'Success');
      assert.equal(res.json.content.isFavourite, true);
    }
    assert.deepEqual(await contents(s, {}, '/Clip/Select/Favorite'), ['b', 'a']);

    const refused = await favourite(s, c);
    assert.deepEqual([refused.json.status, refused.json.message], ['Fail', FAVOURITE_LIMIT]);

    // Unmarking frees a place.
    assert.equal((await favourite(s, a)).json.content.isFavourite, false);
    assert.equal((await favourite(s, c)).json.status, 'Success');
    assert.deepEqual(await contents(s, {}, '/Clip/Select/Favorite'), ['c', 'b']);
    assert.deepEqual(await contents(s, { value: 'C' }, '/Clip/Select/Favorite'), ['c']);

    // An upload marked as favourite beyond the limit is kept, unmarked.
    const extra = await insert(s, { Content: 'e', IsFavourite: true });
    assert.deepEqual([extra.json.status, extra.json.message], ['Success', FAVOURITE_DROPPED]);
    assert.equal(extra.json.content.isFavourite, false);
    // So is an edit that marks a clip as favourite.
    const [stored] = (await list(s, { value: 'd' })).json.content;
    const edit = await client.session(s, 'PUT', '/Clip/Update/Content', {
      body: writtenClip(s, { Id: stored.id, Content: 'd edited', IsFavourite: true }),
    });
    assert.deepEqual([edit.json.status, edit.json.message], ['Success', FAVOURITE_DROPPED]);
    assert.equal(edit.json.content.isFavourite, false);
    assert.equal(edit.json.content.content, 'd edited');
  });

  it('an edit changes text, lock and favourite mark and keeps the rest', async () => {
    const s = await client.seed();
    const added = (await insert(s, { Content: 'draft', DeviceOS: 'Windows' })).json.content;
    const res = await client.session(s, 'PUT', '/Clip/Update/Content', {
      body: writtenClip(s, { Id: added.id, Content: 'final', IsFavourite: true, DeviceOS: 'Android' }),
    });
    assert.equal(res.json.status, 'Success');
    const [clip] = (await list(s)).json.content;
    assert.equal(clip.content, 'final');
    assert.equal(clip.isFavourite, true);
    assert.equal(clip.deviceOS, 'Windows');
    assert.equal(clip.createdDate, added.createdDate);
  });

  it('locked clips show their title in lists and their text only with the password', async () => {
    const s = await client.seed({ password: 'lock-password' });
    const locked = `Notes/*~*/${s.user.id}/*~*/hello there`;
    const added = await insert(s, { Content: locked, IsEncrypted: true });
    assert.equal(added.json.status, 'Success');
    const [listed] = (await list(s)).json.content;
    assert.equal(listed.isEncrypted, true);
    assert.equal(listed.content, `Notes/*~*/${s.user.id}/*~*/`);
    assert.ok(!JSON.stringify((await list(s)).json).includes('hello there'));

    const read = (id) =>
      client.session(s, 'GET', '/Clip/Select/Locked', { query: { id }, headers: { PasswordToken: 'lock-password' } });
    const opened = await read(listed.id);
    assert.equal(opened.json.status, 'Success');
    assert.equal(opened.json.content.content, 'hello there');
    assert.equal(opened.json.content.id, listed.id);

    // Written back as listed, the hidden text survives.
    await client.session(s, 'PUT', '/Clip/Update/Content', {
      body: writtenClip(s, { Id: listed.id, Content: listed.content, IsEncrypted: true, IsFavourite: true }),
    });
    assert.equal((await read(listed.id)).json.content.content, 'hello there');

    // Re-saved with new text, the lock holds the new text.
    await client.session(s, 'PUT', '/Clip/Update/Content', {
      body: writtenClip(s, { Id: listed.id, Content: `Notes/*~*/${s.user.id}/*~*/changed`, IsEncrypted: true }),
    });
    assert.equal((await read(listed.id)).json.content.content, 'changed');

    // Unlocked, it is a plain clip again and no longer readable as locked.
    await client.session(s, 'PUT', '/Clip/Update/Content', {
      body: writtenClip(s, { Id: listed.id, Content: 'changed', IsEncrypted: false }),
    });
    assert.equal((await list(s)).json.content[0].content, 'changed');
    assert.equal((await read(listed.id)).json.status, 'Fail');
  });

  it('a full clip space makes room by dropping the oldest unlocked clips', async () => {
    const s = await client.seed({
      limits: { clipCount: 3 },
      clips: [{ content: 'old favourite', isFavourite: true }, 'old plain', 'newer plain'],
    });
    assert.equal((await insert(s, { Content: 'fourth' })).json.status, 'Success');
    assert.deepEqual(await contents(s), ['fourth', 'newer plain', 'old favourite']);
    assert.equal((await insert(s, { Content: 'fifth' })).json.status, 'Success');
    assert.deepEqual(await contents(s), ['fifth', 'fourth', 'old favourite']);
  });

  it('a clip space taken by locked clips refuses uploads with the locked-space message', async () => {
    const locked = (n) => ({ content: `secret ${n}`, isEncrypted: true, title: `T${n}` });
    const s = await client.seed({ limits: { clipCount: 2 }, clips: [locked(1), locked(2)] });
    const res = await insert(s, { Content: 'no room' });
    assert.deepEqual([res.status, res.json.status, res.json.message], [200, 'Fail', LOCKED_SPACE]);
    assert.equal((await list(s)).json.content.length, 2);
    // Deleting a locked clip frees its space.
    await client.session(s, 'DELETE', '/Clip/Delete', { query: { id: s.clipIds[0], userId: s.user.id }, rawBody: '""' });
    assert.equal((await insert(s, { Content: 'room now' })).json.status, 'Success');
  });

  it("another user's clip cannot be read, changed, pinned or deleted", async () => {
    const owner = await client.seed({ password: 'owner-pass', clips: [{ content: 'mine', isEncrypted: true, title: 'Mine' }] });
    const intruder = await client.seed({ password: 'intruder-pass', device: { deviceId: 'INTRUDER/*~*/' } });
    const id = owner.clipIds[0];
    const attempts = [
      client.session(intruder, 'GET', '/Clip/Select/Locked', { query: { id }, headers: { PasswordToken: 'intruder-pass' } }),
      client.session(intruder, 'PUT', '/Clip/Update/Content', { body: writtenClip(intruder, { Id: id, Content: 'x' }) }),
      favourite(intruder, id),
      client.session(intruder, 'DELETE', '/Clip/Delete', { query: { id, userId: intruder.user.id }, rawBody: '""' }),
    ];
    for (const res of await Promise.all(attempts)) {
      assert.deepEqual([res.status, res.json.status, res.json.message], [200, 'Fail', 'Clip Not Found']);
    }
    assert.equal((await list(owner)).json.content.length, 1);
  });

  it('a user number that is not the session user is refused', async () => {
    const s = await client.seed({ clips: ['keep'] });
    const id = s.clipIds[0];
    const otherUser = s.user.id + 1000;
    const cases = [
      client.session(s, 'PUT', '/Clip/Update/Favourite', { query: { id, userId: otherUser }, rawBody: '""' }),
      client.session(s, 'DELETE', '/Clip/Delete', { query: { id, userId: otherUser }, rawBody: '""' }),
      client.session(s, 'DELETE', '/Clip/Clear', { query: { userId: otherUser } }),
      insert(s, { UserId: otherUser }),
      insert(s, { UserEmail: 'someone@else.test' }),
    ];
    for (const res of await Promise.all(cases)) assert.equal(res.json.status, 'Fail', res.text);
    assert.deepEqual(await contents(s), ['keep']);
  });

  it('an empty clip is refused', async () => {
    const s = await client.seed();
    const res = await insert(s, { Content: '  \n ' });
    assert.equal(res.json.status, 'Fail');
  });

  it('delete removes one clip', async () => {
    const s = await client.seed({ clips: ['a', 'b', 'c'] });
    const del = await client.session(s, 'DELETE', '/Clip/Delete', { query: { id: s.clipIds[1], userId: s.user.id }, rawBody: '""' });
    assert.equal(del.json.status, 'Success');
    assert.deepEqual(await contents(s), ['c', 'a']);
    const again = await client.session(s, 'DELETE', '/Clip/Delete', { query: { id: s.clipIds[1], userId: s.user.id }, rawBody: '""' });
    assert.deepEqual([again.json.status, again.json.message], ['Fail', 'Clip Not Found']);
  });

  it('clear removes every clip of the account, favourites and locked ones too, and nobody else\'s', async () => {
    const s = await client.seed({
      clips: ['a', { content: 'fav', isFavourite: true }, { content: 'hidden', isEncrypted: true, title: 'T' }],
    });
    const other = await client.seed({ device: { deviceId: 'OTHER/*~*/' }, clips: ['theirs'] });
    // Sent as the desktop client sends it: no body, the JSON content type all the same.
    const clear = await client.session(s, 'DELETE', '/Clip/Clear', { query: { userId: s.user.id } });
    assert.deepEqual(clear.json, { status: 'Success', message: 'success', content: { deletedCount: 3 } });
    assert.deepEqual(await contents(s), []);
    assert.deepEqual(await contents(s, {}, '/Clip/Select/Favorite'), []);
    assert.equal((await client.dev('GET', `/clips?email=${s.user.email}`)).json.content.length, 0);
    const stats = (await client.session(s, 'GET', '/Clip/Statistics')).json.content;
    assert.deepEqual([stats.clipCount, stats.favoriteClipCount, stats.encryptedClipCount], [0, 0, 0]);
    assert.deepEqual(await contents(other), ['theirs']);

    // Clearing an empty account is no error, and the clip space is free again.
    const again = await client.session(s, 'DELETE', '/Clip/Clear', { query: { userId: s.user.id } });
    assert.deepEqual([again.json.message, again.json.content.deletedCount], ['success', 0]);
    assert.equal((await insert(s, { Content: 'fresh start' })).json.status, 'Success');
  });

  it('statistics count clips, favourites and locked clips with shares per platform', async () => {
    const s = await client.seed({
      clips: [
        { content: 'w1', deviceOS: 'Windows', isFavourite: true },
        { content: 'w2', deviceOS: 'windows' },
        { content: 'w3', deviceOS: 'Windows', isEncrypted: true },
        { content: 'a1', deviceOS: 'Android' },
        { content: 'i1', deviceOS: 'iOS', isFavourite: true },
        { content: 'm1', deviceOS: 'MacOS' },
      ],
    });
    const res = await client.session(s, 'GET', '/Clip/Statistics');
    assert.deepEqual([res.json.status, res.json.message], ['Success', 'Statistics Fetched Successfully']);
    const stats = res.json.content;
    assert.deepEqual(Object.keys(stats), ['clipCount', 'favoriteClipCount', 'encryptedClipCount', 'osClipCount']);
    assert.deepEqual([stats.clipCount, stats.favoriteClipCount, stats.encryptedClipCount], [6, 2, 1]);
    assert.ok(stats.osClipCount.every((e) => Object.keys(e).join() === 'os,clipCount,percentage'));
    // Three sixths do not round to a whole: the hundredth left over goes to the first two.
    assert.deepEqual(stats.osClipCount.map((e) => [e.os, e.clipCount, e.percentage]), [
      ['Android', 1, 16.67],
      ['iOS', 1, 16.67],
      ['Windows', 3, 50],
      ['Mac', 1, 16.66],
      ['Web', 0, 0],
    ]);
    // Shares are written as floating-point numbers.
    assert.match(res.text, /"percentage":50\.0[,}]/);
    assert.match(res.text, /"percentage":0\.0[,}]/);
  });

  it('statistics follow the clips the service holds, and the shares always add up to 100', async () => {
    const cases = [
      ['one platform', ['Windows'], { Windows: [1, 100] }],
      ['thirds', ['Android', 'iOS', 'Web'], { Android: [1, 33.34], iOS: [1, 33.33], Web: [1, 33.33] }],
      ['two to one', ['Mac', 'Web', 'Mac'], { Mac: [2, 66.67], Web: [1, 33.33] }],
      ['sevenths', ['Windows', 'Windows', 'Windows', 'Android', 'Android', 'iOS', 'Web'],
        { Windows: [3, 42.86], Android: [2, 28.57], iOS: [1, 14.29], Web: [1, 14.28] }],
      // Another system is listed after the five, and takes its share.
      ['another system', ['Linux', 'Windows', 'Windows', 'Windows'], { Windows: [3, 75], Linux: [1, 25] }],
    ];
    for (const [label, systems, expected] of cases) {
      const s = await client.seed({ clips: systems.map((deviceOS, i) => ({ content: `c${i}`, deviceOS })) });
      const { osClipCount } = (await client.session(s, 'GET', '/Clip/Statistics')).json.content;
      assert.deepEqual(osClipCount.slice(0, 5).map((e) => e.os), ['Android', 'iOS', 'Windows', 'Mac', 'Web'], label);
      const got = Object.fromEntries(osClipCount.filter((e) => e.clipCount > 0).map((e) => [e.os, [e.clipCount, e.percentage]]));
      assert.deepEqual(got, expected, label);
      const hundredths = osClipCount.reduce((sum, e) => sum + Math.round(e.percentage * 100), 0);
      assert.equal(hundredths, 10000, label);
    }
  });

  it('statistics change with uploads, favourites, deletions and the clear', async () => {
    const s = await client.seed({ device: { deviceId: 'MAC/*~*/', os: 'MacOS' } });
    const figures = async () => {
      const stats = (await client.session(s, 'GET', '/Clip/Statistics')).json.content;
      const shown = stats.osClipCount.filter((e) => e.clipCount > 0).map((e) => `${e.os} ${e.clipCount} ${e.percentage}`);
      return [stats.clipCount, stats.favoriteClipCount, stats.encryptedClipCount, shown];
    };
    assert.deepEqual(await figures(), [0, 0, 0, []]);

    // A clip uploaded without a system is counted under the uploading device's.
    const mac = (await insert(s, { Content: 'from the mac', DeviceOS: '' })).json.content;
    assert.equal(mac.deviceOS, 'MacOS');
    await insert(s, { Content: 'phone', DeviceOS: 'Android', IsFavourite: true });
    await insert(s, { Content: `Pin/*~*/${s.user.id}/*~*/0000`, DeviceOS: 'Android', IsEncrypted: true });
    assert.deepEqual(await figures(), [3, 1, 1, ['Android 2 66.67', 'Mac 1 33.33']]);

    await client.session(s, 'PUT', '/Clip/Update/Favourite', { query: { id: mac.id, userId: s.user.id }, rawBody: '""' });
    await client.session(s, 'DELETE', '/Clip/Delete', { query: { id: mac.id, userId: s.user.id }, rawBody: '""' });
    assert.deepEqual(await figures(), [2, 1, 1, ['Android 2 100']]);

    await client.session(s, 'DELETE', '/Clip/Clear', { query: { userId: s.user.id } });
    assert.deepEqual(await figures(), [0, 0, 0, []]);
  });
});
