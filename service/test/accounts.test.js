'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startTestService, clientFor, DEVICE } = require('../test_support/harness');

const ALREADY_REGISTERED = 'User Already Registered, Please SignIn Using Email and Password';
const NOT_VERIFIED = 'Login Error - Account Email Not Verified, Please Verify your Email before Login';
const DEVICE_LIMIT =
  "Can't Create a New Device, Your Device Count Has Already At the Limit. Please Delete an Existing Device or Upgrade Your Plan";

function authRequest(email, password, deviceId = DEVICE, name = undefined) {
  return {
    device: {
      id: null,
      userId: null,
      platform: 'Desktop',
      os: 'Windows',
      deviceId,
      deviceName: null,
      relavoVersion: '4.0.1',
      status: null,
      fireBaseToken: null,
      accessToken: null,
      createdDate: null,
      updatedDate: null,
      lastActiveDate: null,
    },
    user: {
      id: null,
      name: name ?? null,
      email,
      password,
      status: null,
      isVerified: null,
      stripeCustomerId: null,
      planId: null,
      planRegisterDate: null,
      planExpireDate: null,
      createdDate: null,
      updatedDate: null,
    },
  };
}

describe('accounts', () => {
  let service;
  let client;

  before(async () => {
    service = await startTestService();
    client = clientFor(service);
  });
  after(() => service.close());

  const signUp = (email, password = 'first-password', name = 'Ann') =>
    client.anon('POST', '/Auth/SignUp', { body: authRequest(email, password, DEVICE, name) });
  const signIn = (email, password, deviceId = DEVICE) =>
    client.anon('POST', '/Auth/SignIn', { body: authRequest(email, password, deviceId) });
  const confirm = (email, code) => client.anon('GET', '/Auth/Verification/Confirm', { query: { email, code } });
  const resend = (email, mode) => client.anon('PUT', '/Auth/Verification/Resend', { query: { email, mode } });

  it('sign-up, verification by the mailed code, then sign-in', async () => {
    const email = 'Ann@Example.test';
    const up = await signUp(email);
    assert.equal(up.status, 200);
    assert.equal(up.json.status, 'Success');
    assert.equal(up.json.content.isVerified, false);

    const first = await client.lastCode(email, 0);
    assert.match(first, /^\d{4}$/);
    assert.ok(service.logs.some((l) => l.includes(email) && l.includes(first)), 'mailed code is in the log');

    const early = await signIn(email, 'first-password');
    assert.deepEqual([early.json.status, early.json.message], ['Fail', NOT_VERIFIED]);
    // That sign-in mailed a fresh code, which replaces the first one.
    const code = await client.lastCode(email, 0);

    const wrong = await confirm(email, code === '0000' ? '0001' : '0000');
    assert.deepEqual([wrong.json.status, wrong.json.message], ['Fail', 'Invalid Verification Code']);
    assert.equal((await confirm(email, code)).json.status, 'Success');

    const again = await signUp(email.toLowerCase());
    assert.deepEqual([again.json.status, again.json.message], ['Fail', ALREADY_REGISTERED]);
    const resent = await resend(email, 0);
    assert.deepEqual([resent.json.status, resent.json.message], ['Fail', ALREADY_REGISTERED]);

    const inside = await signIn('ann@example.test', 'first-password');
    assert.equal(inside.json.status, 'Success', inside.text);
    const { user, plan, accessToken } = inside.json.content;
    assert.equal(typeof accessToken, 'string');
    assert.ok(accessToken.length >= 32);
    assert.deepEqual(Object.keys(user), [
      'id', 'name', 'email', 'password', 'status', 'isVerified', 'stripeCustomerId', 'planId',
      'planRegisterDate', 'planExpireDate', 'createdDate', 'updatedDate',
    ]);
    assert.equal(user.password, null);
    assert.equal(user.isVerified, true);
    assert.equal(user.name, 'Ann');
    assert.equal(user.planId, plan.id);
    assert.match(user.createdDate, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$/);
    assert.deepEqual(Object.keys(plan), [
      'id', 'planName', 'clipCount', 'deviceCount', 'userGroupCount', 'price', 'hasAds', 'hasScanner',
      'hasWebPortal', 'hasWebPortalAds', 'stripePackage', 'createdDate', 'updatedDate',
    ]);
    // A price is written with a fraction even when it is whole.
    assert.match(inside.text, /"price":0\.0[,}]/);

    const session = { user, accessToken, deviceId: DEVICE };
    const check = await client.session(session, 'GET', '/Auth/Verification');
    assert.equal(check.json.status, 'Success');
    assert.equal(check.json.content.accountResult.content.userDetails.name, 'Ann');
    assert.equal(check.json.content.accountResult.content.userDetails.email, email);
  });

  it('sign-up refusals name what is wrong', async () => {
    const cases = [
      ['not-an-address', 'long-enough-pw', 'Zed', /valid email/],
      ['zed@b.test', 'short', 'Zed', /at least 8 characters/],
      ['zed@b.test', 'long-enough-pw', '   ', /Name cannot be empty/],
      ['zed@b.test', 'long-enough-pw', 'z'.repeat(51), /at most 50 characters/],
    ];
    for (const [email, password, name, message] of cases) {
      const res = await signUp(email, password, name);
      assert.equal(res.json.status, 'Fail', email);
      assert.match(res.json.message, message);
    }
  });

  it('a wrong password and an unknown address give the same refusal', async () => {
    await client.seed({ email: 'known@b.test', password: 'right-password' });
    const wrong = await signIn('known@b.test', 'wrong-password');
    const unknown = await signIn('unknown@b.test', 'right-password');
    assert.equal(wrong.json.status, 'Fail');
    assert.equal(wrong.json.message, unknown.json.message);
    assert.ok(!service.logs.some((l) => l.includes('right-password') || l.includes('wrong-password')));
  });

  it('codes expire, and too many wrong tries use a code up', async () => {
    const email = 'codes@b.test';
    await signUp(email);
    const code = await client.lastCode(email, 0);
    await client.dev('POST', '/mail/expire', { email });
    assert.match((await confirm(email, code)).json.message, /Expired/);

    await resend(email, 0);
    const fresh = await client.lastCode(email, 0);
    const wrongCode = fresh === '9999' ? '9998' : '9999';
    const answers = [];
    for (let i = 0; i < 5; i++) answers.push((await confirm(email, wrongCode)).json.message);
    assert.deepEqual(answers.slice(0, 4), Array(4).fill('Invalid Verification Code'));
    assert.match(answers[4], /Too Many Wrong Attempts/);
    assert.match((await confirm(email, fresh)).json.message, /Request a New Code/);
  });

  it('password reset by code ends old sessions and replaces the password', async () => {
    const email = 'reset@b.test';
    const seeded = await client.seed({ email, password: 'old-password' });
    assert.equal((await resend(email, 1)).json.status, 'Success');
    const code = await client.lastCode(email, 1);
    assert.equal((await confirm(email, code)).json.status, 'Success');

    const short = await client.anon('PUT', '/Auth/Reset/Password', {
      body: { userEmail: email, email, oldPassword: null, newPassword: 'short', verificationCode: code },
    });
    assert.equal(short.json.status, 'Fail');
    const wrongCode = await client.anon('PUT', '/Auth/Reset/Password', {
      body: { userEmail: email, email, oldPassword: null, newPassword: 'new-password', verificationCode: code === '1111' ? '2222' : '1111' },
    });
    assert.deepEqual([wrongCode.json.status, wrongCode.json.message], ['Fail', 'Invalid Verification Code']);

    const reset = await client.anon('PUT', '/Auth/Reset/Password', {
      body: { userEmail: email, email, oldPassword: null, newPassword: 'new-password', verificationCode: code },
    });
    assert.equal(reset.json.status, 'Success', reset.text);
    assert.equal((await client.session(seeded, 'GET', '/Auth/Verification')).status, 401);
    assert.equal((await signIn(email, 'old-password')).json.status, 'Fail');
    assert.equal((await signIn(email, 'new-password')).json.status, 'Success');
    // The code is used up.
    const replay = await client.anon('PUT', '/Auth/Reset/Password', {
      body: { userEmail: email, email, newPassword: 'third-password', verificationCode: code },
    });
    assert.equal(replay.json.status, 'Fail');
  });

  it('an unverified account verified with its sign-up code may go on to set a new password', async () => {
    const email = 'late@b.test';
    await signUp(email, 'first-password');
    await signIn(email, 'first-password');
    const code = await client.lastCode(email, 0);
    assert.equal((await confirm(email, code)).json.status, 'Success');
    const reset = await client.anon('PUT', '/Auth/Reset/Password', {
      body: { userEmail: email, email, newPassword: 'second-password', verificationCode: code },
    });
    assert.equal(reset.json.status, 'Success', reset.text);
    assert.equal((await signIn(email, 'second-password')).json.status, 'Success');
  });

  it('the device limit refuses a new device, but not one already linked', async () => {
    const email = 'limit@b.test';
    const first = await client.seed({ email, password: 'limit-password', limits: { deviceCount: 2 }, device: { deviceId: 'PC-1/*~*/' } });
    assert.equal((await signIn(email, 'limit-password', 'PC-2/*~*/')).json.status, 'Success');
    const third = await signIn(email, 'limit-password', 'PC-3/*~*/');
    assert.deepEqual([third.json.status, third.json.message], ['Fail', DEVICE_LIMIT]);
    const again = await signIn(email, 'limit-password', 'PC-1/*~*/');
    assert.equal(again.json.status, 'Success');
    // Signing in again from a device gives it a new token; the old one ends.
    assert.equal((await client.session(first, 'GET', '/Auth/Verification')).status, 401);

    const list = await client.anon('GET', '/Device/Select/List', { query: { email } });
    assert.equal(list.json.status, 'Success');
    assert.deepEqual(list.json.content.map((d) => d.deviceId), ['PC-1/*~*/', 'PC-2/*~*/']);
    const device = list.json.content[1];
    assert.deepEqual(Object.keys(device), [
      'id', 'userId', 'platform', 'os', 'deviceId', 'deviceName', 'relavoVersion', 'status', 'fireBaseToken',
      'accessToken', 'createdDate', 'updatedDate', 'lastActiveDate',
    ]);
    assert.equal(device.accessToken, null, 'the device list never shows session tokens');
    assert.equal(device.relavoVersion, '4.0.1');

    const unlink = await client.anon('PUT', '/Device/Update/Inactive', { body: device });
    assert.equal(unlink.json.status, 'Success');
    const twice = await client.anon('PUT', '/Device/Update/Inactive', { body: device });
    assert.equal(twice.json.status, 'Fail');
    assert.equal((await signIn(email, 'limit-password', 'PC-3/*~*/')).json.status, 'Success');
  });

  it('a device without a name is named by the user part of its device string', async () => {
    const email = 'named@b.test';
    await client.seed({ email, password: 'named-password', device: false });
    await signIn(email, 'named-password', 'MACHINE/*~*/T2ZmaWNlIFBD');
    const [device] = (await client.anon('GET', '/Device/Select/List', { query: { email } })).json.content;
    assert.equal(device.deviceName, 'T2ZmaWNlIFBD');
    assert.equal(device.os, 'Windows');
    assert.equal(device.platform, 'Desktop');
  });

  it('the device list of an unknown address fails', async () => {
    const res = await client.anon('GET', '/Device/Select/List', { query: { email: 'nobody@b.test' } });
    assert.equal(res.json.status, 'Fail');
  });

  it('password change refuses a wrong old password, a weak or unchanged new one, and keeps the session', async () => {
    const email = 'change@b.test';
    const s = await client.seed({ email, password: 'old-password' });
    const change = (oldPassword, newPassword, userEmail = email) =>
      client.session(s, 'PUT', '/Auth/Update/Password', { body: { userEmail, oldPassword, newPassword } });
    const cases = [
      ['wrong old password', ['not-it', 'new-password'], "Provided Credentials doesn't Match. Please Recheck your Inputs and Try Again"],
      ['old password in other letter case', ['OLD-PASSWORD', 'new-password'], "Provided Credentials doesn't Match. Please Recheck your Inputs and Try Again"],
      ['new password of 7 characters', ['old-password', '1234567'], 'Password must be at least 8 characters long'],
      ['empty new password', ['old-password', ''], 'Password must be at least 8 characters long'],
      ['new password same as the old', ['old-password', 'old-password'], 'New password must be different from the current password'],
      ['another address', ['old-password', 'new-password', 'x@b.test'], 'Email does not match the signed-in account'],
    ];
    for (const [label, args, message] of cases) {
      const res = await change(...args);
      assert.equal(res.status, 200, label);
      assert.deepEqual([res.json.status, res.json.message], ['Fail', message], label);
    }
    // Refusals change nothing: the session and the old password still work.
    assert.equal((await client.session(s, 'GET', '/Auth/Verification')).json.status, 'Success');
    assert.equal((await signIn(email, 'old-password', 'PC-9/*~*/')).json.status, 'Success');
  });

  it('a changed password ends the sessions of every device of the account', async () => {
    const email = 'changed@b.test';
    const first = await client.seed({ email, password: 'old-password', device: { deviceId: 'PC-A/*~*/' } });
    const other = await signIn(email, 'old-password', 'PC-B/*~*/');
    const second = { ...first, accessToken: other.json.content.accessToken, deviceId: 'PC-B/*~*/' };

    // Eight characters and the address in other letter case are fine.
    const res = await client.session(first, 'PUT', '/Auth/Update/Password', {
      body: { userEmail: 'CHANGED@b.test', oldPassword: 'old-password', newPassword: '12345678' },
    });
    assert.deepEqual([res.json.status, res.json.message, res.json.content], ['Success', 'Password Updated Successfully', null]);
    for (const session of [first, second]) {
      assert.equal((await client.session(session, 'GET', '/Auth/Verification')).status, 401, session.deviceId);
    }
    // The devices stay linked, so signing in again needs no free device place.
    const devices = (await client.anon('GET', '/Device/Select/List', { query: { email } })).json.content;
    assert.deepEqual(devices.map((d) => d.deviceId), ['PC-A/*~*/', 'PC-B/*~*/']);
    assert.equal((await signIn(email, 'old-password', 'PC-A/*~*/')).json.status, 'Fail');
    assert.equal((await signIn(email, '12345678', 'PC-A/*~*/')).json.status, 'Success');
  });

  it('name change refuses an empty or too long name and shows in the token check', async () => {
    const s = await client.seed({ email: 'rename@b.test', name: 'Old Name' });
    const nameNow = async () =>
      (await client.session(s, 'GET', '/Auth/Verification')).json.content.accountResult.content.userDetails.name;
    const cases = [
      ['empty', '', 'Fail', 'Name cannot be empty', 'Old Name'],
      ['blanks', '   ', 'Fail', 'Name cannot be empty', 'Old Name'],
      ['51 characters', 'n'.repeat(51), 'Fail', 'Name must be at most 50 characters long', 'Old Name'],
      ['50 characters, counted as characters', 'ë'.repeat(49) + '😀', 'Success', 'User name updated successfully', 'ë'.repeat(49) + '😀'],
      ['symbols, trimmed', '  Zoë & Co ', 'Success', 'User name updated successfully', 'Zoë & Co'],
    ];
    for (const [label, name, status, message, stored] of cases) {
      const res = await client.session(s, 'PUT', '/User/Update', { query: { name } });
      assert.equal(res.status, 200, label);
      assert.deepEqual([res.json.status, res.json.message], [status, message], label);
      if (status === 'Success') assert.equal(res.json.content.name, stored, label);
      assert.equal(await nameNow(), stored, label);
    }
    assert.equal((await client.session(s, 'PUT', '/User/Update')).status, 400, 'no name at all');
  });

  it('account removal refuses a missing, wrong, expired or other-purpose code', async () => {
    const email = 'keep@b.test';
    const s = await client.seed({ email, password: 'keep-password', clips: ['kept'] });
    const remove = (code) => client.session(s, 'DELETE', '/Auth/Delete', { query: { code } });

    const none = await remove('1234');
    assert.deepEqual([none.json.status, none.json.message], ['Fail', 'No Verification Code Requested for this Email. Please Request a New Code']);

    // A password reset code is not a removal code.
    await resend(email, 1);
    const resetCode = await client.lastCode(email, 1);
    const otherPurpose = await remove(resetCode);
    assert.equal(otherPurpose.json.status, 'Fail');

    assert.deepEqual((await resend(email, 2)).json, { status: 'Success', message: 'Verification Code Sent Successfully', content: null });
    const mail = (await client.dev('GET', `/mail?email=${email}&mode=2`)).json.content;
    assert.equal(mail.purpose, 'account deletion');
    assert.match(mail.code, /^\d{4}$/);
    const wrongCode = mail.code === '0000' ? '0001' : '0000';
    for (const [label, code] of [['wrong digits', wrongCode], ['three digits', mail.code.slice(0, 3)], ['empty', '']]) {
      const res = await remove(code);
      assert.deepEqual([res.status, res.json.status, res.json.message], [200, 'Fail', 'Invalid Verification Code'], label);
    }

    await client.dev('POST', '/mail/expire', { email });
    const expired = await remove(mail.code);
    assert.deepEqual([expired.json.status, expired.json.message], ['Fail', 'Verification Code has Expired. Please Request a New Code']);

    // Nothing was removed along the way.
    assert.equal((await client.session(s, 'GET', '/Auth/Verification')).json.status, 'Success');
    assert.equal((await client.dev('GET', `/clips?email=${email}`)).json.content.length, 1);
  });

  it('account removal with the mailed code removes the account, its devices, clips and sessions', async () => {
    const email = 'gone@b.test';
    const s = await client.seed({ email, password: 'gone-password', device: { deviceId: 'PC-A/*~*/' }, clips: ['one', { content: 'two', isFavourite: true }] });
    const other = await signIn(email, 'gone-password', 'PC-B/*~*/');
    const second = { ...s, accessToken: other.json.content.accessToken, deviceId: 'PC-B/*~*/' };
    const bystander = await client.seed({ email: 'stays@b.test', device: { deviceId: 'PC-C/*~*/' }, clips: ['not mine'] });

    assert.equal((await resend(email, 2)).json.status, 'Success');
    const code = await client.lastCode(email, 2);
    const res = await client.session(s, 'DELETE', '/Auth/Delete', { query: { code } });
    assert.deepEqual(res.json, { status: 'Success', message: 'Account Deleted Successfully', content: null });

    for (const session of [s, second]) {
      assert.equal((await client.session(session, 'GET', '/Auth/Verification')).status, 401, session.deviceId);
      const clips = await client.session(session, 'GET', '/Clip/Select/List', { query: { nextPage: 0, rowCount: 10, value: '' } });
      assert.equal(clips.status, 401, session.deviceId);
    }
    assert.equal((await signIn(email, 'gone-password')).json.status, 'Fail');
    assert.equal((await client.dev('GET', `/account?email=${email}`)).status, 404);
    assert.equal((await client.dev('GET', `/clips?email=${email}`)).status, 404);
    assert.equal((await client.anon('GET', '/Device/Select/List', { query: { email } })).json.status, 'Fail');
    // The code went with the account.
    assert.equal((await client.session(second, 'DELETE', '/Auth/Delete', { query: { code } })).status, 401);
    // Other accounts are untouched.
    assert.equal((await client.session(bystander, 'GET', '/Auth/Verification')).json.status, 'Success');
    assert.equal((await client.dev('GET', '/clips?email=stays@b.test')).json.content.length, 1);
    // The address is free again.
    assert.equal((await signUp(email)).json.status, 'Success');
  });

  it('resend for an unknown address or an unknown mode is refused', async () => {
    assert.equal((await resend('nobody@b.test', 1)).json.status, 'Fail');
    const badMode = await resend('nobody@b.test', 3);
    assert.equal(badMode.status, 400);
  });
});
