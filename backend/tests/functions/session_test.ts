import assert from "./assert.ts";
import { chatHandler } from "../../supabase/functions/ai-chat/handler.ts";
import { analysisHandler } from "../../supabase/functions/ai/handler.ts";
import { resetHandler } from "../../supabase/functions/admin-reset-password/handler.ts";
import { forgetSigningKeys } from "../../supabase/functions/_shared/auth.ts";
import type { Settings } from "../../supabase/functions/_shared/settings.ts";
import {
  ADMIN,
  ALICE,
  BOB,
  captureLogs,
  fakeModel,
  fakePlatform,
  post,
  settingsFor,
  signedToken,
  signingKeyPair,
  token,
  USERS,
} from "./fakes.ts";

// A project that signs sessions with its own keys and has switched the shared secret off.
async function setup(jwtSecret = "") {
  forgetSigningKeys();
  const platform = fakePlatform(USERS);
  const llm = fakeModel({ content: '{"pages": [], "formulas": [], "terms": [], "questions": []}' });
  const es = await signingKeyPair("ES256", "key-es");
  const rs = await signingKeyPair("RS256", "key-rs");
  platform.state.signingKeys.push(es.jwk, rs.jwk);
  const settings: Settings = settingsFor(platform.url, llm.url, 5000, jwtSecret);
  const chat = chatHandler(settings);
  return {
    platform,
    es,
    rs,
    settings,
    async call(bearer?: string, handler = chat, body: unknown = { messages: [{ role: "user", content: "Soru?" }] }) {
      const { result } = await captureLogs(() => handler(post(body, bearer)));
      return { status: result.status, body: await result.json() };
    },
    keyFetches: () => platform.requests.filter((r) => r.path.endsWith("/jwks.json")).length,
    async close() {
      await platform.close();
      await llm.close();
    },
  };
}

Deno.test("sessions signed with the project's published keys are accepted by every function", async () => {
  const t = await setup();
  try {
    const ai = analysisHandler(t.settings);
    const reset = resetHandler(t.settings);
    const cases: [string, string, (req: Request) => Promise<Response>, unknown][] = [
      ["ai-chat, ES256", await signedToken(ALICE, t.es), chatHandler(t.settings), undefined],
      ["ai-chat, RS256", await signedToken(ALICE, t.rs), chatHandler(t.settings), undefined],
      ["ai, ES256", await signedToken(ALICE, t.es), ai, { text: "=== Sayfa 1 ===\nx", kind: "karma", pages: 1 }],
      ["admin-reset-password, ES256", await signedToken(ADMIN, t.es), reset, { user_id: BOB, password: "Yeni-Sifre-42" }],
    ];
    for (const [name, bearer, handler, body] of cases) {
      const r = await t.call(bearer, handler, body ?? { messages: [{ role: "user", content: "Soru?" }] });
      assert.equal(r.status, 200, `${name}: ${JSON.stringify(r.body)}`);
    }
    assert.equal(t.platform.state.used.get(`${ALICE}:chat`), 2, "the credits are the token's user's");
    assert.equal(t.platform.state.passwords.get(BOB), "Yeni-Sifre-42");
    assert.equal(t.keyFetches(), 1, "the published keys are fetched once and kept");
  } finally {
    await t.close();
  }
});

Deno.test("forged, foreign, expired and non-user tokens are refused with an oturum text", async () => {
  const t = await setup();
  try {
    const stranger = await signingKeyPair("ES256", "key-es");
    const now = Math.floor(Date.now() / 1000);
    const good = await signedToken(ALICE, t.es);
    const [head, body] = good.split(".");
    const [, rsBody, rsSig] = (await signedToken(ALICE, t.rs)).split(".");
    const b64url = (text: string) => btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
    const esHeadOnRsKey = b64url('{"alg":"ES256","typ":"JWT","kid":"key-rs"}');
    const cases: [string, string][] = [
      ["signed by another key with a known id", await signedToken(ALICE, stranger)],
      ["unknown key id", await signedToken(ALICE, t.es, { kid: "key-gone" })],
      ["expired", await signedToken(ALICE, t.es, { exp: now - 5 })],
      ["anon role", await signedToken(ALICE, t.es, { role: "anon" })],
      ["ES256 header on an RS256 key", `${esHeadOnRsKey}.${rsBody}.${rsSig}`],
      ["signature cut", `${head}.${body}.AAAA`],
      ["no algorithm", `${b64url('{"alg":"none"}')}.${body}.`],
      ["HS256 while no secret is set and the auth service does not know it", await token(ALICE)],
    ];
    for (const [name, bearer] of cases) {
      const r = await t.call(bearer);
      assert.equal(r.status, 401, name);
      assert.match(r.body.error, /oturum/i, name);
    }
    assert.equal(t.platform.state.used.size, 0);
  } finally {
    await t.close();
  }
});

Deno.test("without a shared secret the auth service is asked, also when the keys are out of reach", async () => {
  const t = await setup();
  try {
    const legacy = await token(ALICE, { secret: "whatever-the-project-had" });
    t.platform.state.sessions.set(legacy, ALICE);
    assert.equal((await t.call(legacy)).status, 200, "HS256 checked by the auth service");

    forgetSigningKeys();
    t.platform.state.keysDown = true;
    const modern = await signedToken(ALICE, t.es);
    t.platform.state.sessions.set(modern, ALICE);
    assert.equal((await t.call(modern)).status, 200, "keys down: the auth service decides");

    t.platform.state.authServiceDown = true;
    const r = await t.call(modern);
    assert.equal(r.status, 503, "nothing can decide now: a retry may help");
    assert.match(r.body.error, /tekrar dene/);
    assert.doesNotMatch(r.body.error, /limit|oturum|giriş/i);
  } finally {
    await t.close();
  }
});

Deno.test("with a shared secret HS256 sessions are checked locally", async () => {
  const t = await setup("local-secret-of-the-project-0001");
  try {
    assert.equal((await t.call(await token(ALICE, { secret: "local-secret-of-the-project-0001" }))).status, 200);
    assert.equal((await t.call(await token(ALICE, { secret: "another" }))).status, 401);
    assert.equal((await t.call(await signedToken(ALICE, t.es))).status, 200, "signing keys work beside it");
    assert.equal(t.platform.requests.filter((r) => r.path === "/auth/v1/user").length, 0);
  } finally {
    await t.close();
  }
});

Deno.test("an unforeseen failure answers the JSON error body with a Turkish text", async () => {
  const t = await setup();
  try {
    const bearer = await signedToken(ADMIN, t.es);
    for (const handler of [chatHandler(t.settings), analysisHandler(t.settings), resetHandler(t.settings)]) {
      // A request whose body breaks off while it is read.
      const req = new Request("http://functions.test/", {
        method: "POST",
        headers: { authorization: `Bearer ${bearer}`, "content-type": "application/json" },
        body: new ReadableStream({
          pull(controller) {
            controller.error(new Error("client went away"));
          },
        }),
      });
      const { result } = await captureLogs(() => handler(req));
      assert.equal(result.status, 500);
      assert.equal(result.headers.get("content-type"), "application/json; charset=utf-8");
      assert.deepEqual(await result.json(), { error: "Sunucuda beklenmeyen bir hata oldu; biraz sonra tekrar dene." });
    }
  } finally {
    await t.close();
  }
});
