import assert from "./assert.ts";
import { resetHandler } from "../../supabase/functions/admin-reset-password/handler.ts";
import { ADMIN, ALICE, BOB, captureLogs, fakePlatform, FOUNDER, post, settingsFor, token, USERS } from "./fakes.ts";

const PASSWORD = "Gizli-Sifre-42x";

async function setup() {
  const platform = fakePlatform(USERS);
  const handler = resetHandler(settingsFor(platform.url, "http://127.0.0.1:9"));
  return {
    platform,
    async call(body: unknown, bearer?: string) {
      const { result, lines } = await captureLogs(() => handler(post(body, bearer)));
      assert.ok(!lines.join("\n").includes(PASSWORD), "the password never reaches a log line");
      return { status: result.status, body: await result.json(), lines };
    },
    close: () => platform.close(),
  };
}

Deno.test("an admin sets a user's password; the reset is recorded", async () => {
  const t = await setup();
  try {
    const r = await t.call({ user_id: BOB, password: PASSWORD }, await token(ADMIN));
    assert.equal(r.status, 200);
    assert.equal(t.platform.state.passwords.get(BOB), PASSWORD);
    assert.deepEqual(t.platform.state.audits, [`${ADMIN}->${BOB}`]);
    assert.ok(r.lines.some((l) => l.includes("password-reset")));
  } finally {
    await t.close();
  }
});

Deno.test("refused password resets change nothing", async () => {
  const t = await setup();
  try {
    const cases: [string, unknown, string | undefined, number, string | RegExp][] = [
      ["no session", { user_id: BOB, password: PASSWORD }, undefined, 401, /oturum/i],
      ["a non-admin", { user_id: BOB, password: PASSWORD }, await token(ALICE), 403, "Bu işlem için admin olmalısın."],
      ["a founder, by a plain admin", { user_id: FOUNDER, password: PASSWORD }, await token(ADMIN), 403,
        "Bu işlem için kurucu rozeti gerekli."],
      ["seven characters", { user_id: BOB, password: "1234567" }, await token(ADMIN), 400, "Şifre en az 8 karakter olmalı."],
      ["73 characters", { user_id: BOB, password: "a".repeat(73) }, await token(ADMIN), 400, /en fazla 72/],
      ["not a user id", { user_id: "bob", password: PASSWORD }, await token(ADMIN), 400, "Geçersiz istek."],
      ["an unknown user (not 404)", { user_id: "5c7a3f0e-2b1d-4e8a-9f00-000000000999", password: PASSWORD },
        await token(ADMIN), 400, "Kullanıcı bulunamadı."],
    ];
    for (const [name, body, bearer, status, text] of cases) {
      const r = await t.call(body, bearer);
      assert.equal(r.status, status, name);
      if (typeof text === "string") assert.equal(r.body.error, text, name);
      else assert.match(r.body.error, text, name);
    }
    assert.equal(t.platform.state.passwords.size, 0);
    assert.deepEqual(t.platform.state.audits, []);
  } finally {
    await t.close();
  }
});

// As in the console, which offers the reset only for users who are not admins.
Deno.test("no admin's password is reset here, whoever asks", async () => {
  const t = await setup();
  try {
    for (const [name, target, actor] of [
      ["another admin by a founder", ADMIN, FOUNDER],
      ["a founder by a founder", FOUNDER, FOUNDER],
      ["the own account", ADMIN, ADMIN],
    ]) {
      const r = await t.call({ user_id: target, password: PASSWORD }, await token(actor));
      assert.equal(r.status, 403, name);
      assert.equal(r.body.error, "Yöneticilerin şifresi buradan sıfırlanamaz.", name);
    }
    assert.equal(t.platform.state.passwords.size, 0);
    assert.deepEqual(t.platform.state.audits, []);
    assert.equal((await t.call({ user_id: BOB, password: PASSWORD }, await token(FOUNDER))).status, 200, "a student's is");
  } finally {
    await t.close();
  }
});

Deno.test("a failing auth server is reported without the password", async () => {
  const t = await setup();
  try {
    for (const [authStatus, status] of [[500, 502], [422, 400]]) {
      t.platform.state.failAuth = authStatus;
      const r = await t.call({ user_id: BOB, password: PASSWORD }, await token(ADMIN));
      assert.equal(r.status, status);
      assert.equal(typeof r.body.error, "string");
    }
    assert.deepEqual(t.platform.state.audits, []);
  } finally {
    await t.close();
  }
});
