import assert from "./assert.ts";
import { chatHandler, LIMIT_TEXT, recentHistory } from "../../supabase/functions/ai-chat/handler.ts";
import {
  ALICE,
  captureLogs,
  fakeModel,
  fakePlatform,
  MODEL_KEY,
  NO_CONSENT,
  post,
  settingsFor,
  token,
  UNREACHABLE,
  USERS,
} from "./fakes.ts";

const RETRY_WORDS = /limit|oturum|giriş/i;

async function setup(model: Parameters<typeof fakeModel>[0] = {}, modelTimeoutMs = 5000, modelUrl?: string) {
  const platform = fakePlatform(USERS);
  const llm = fakeModel(model);
  const handler = chatHandler(settingsFor(platform.url, modelUrl ?? llm.url, modelTimeoutMs));
  return {
    platform,
    llm,
    handler,
    async call(body: unknown, bearer?: string) {
      const { result, lines } = await captureLogs(() => handler(post(body, bearer)));
      return { status: result.status, body: await result.json(), lines };
    },
    async close() {
      await platform.close();
      await llm.close();
    },
  };
}

const ask = { messages: [{ role: "user", content: "Türev nedir?" }], course: "MAT101" };

Deno.test("requests without a valid session are refused with an oturum text", async () => {
  const t = await setup();
  try {
    const cases: [string, string | undefined][] = [
      ["no header", undefined],
      ["garbage", "abc"],
      ["wrong secret", await token(ALICE, { secret: "another-secret" })],
      ["expired", await token(ALICE, { exp: Math.floor(Date.now() / 1000) - 5 })],
      ["anon role", await token(ALICE, { role: "anon" })],
      ["other algorithm", await token(ALICE, { alg: "none" })],
    ];
    for (const [name, bearer] of cases) {
      const r = await t.call(ask, bearer);
      assert.equal(r.status, 401, name);
      assert.match(r.body.error, /oturum/i, name);
    }
    assert.equal(t.llm.requests.length, 0);
    assert.equal(t.platform.requests.length, 0);
  } finally {
    await t.close();
  }
});

Deno.test("a message is answered with the counters after it, for the token's user", async () => {
  const t = await setup({ content: "  Türev, değişim hızıdır.  " });
  try {
    const conversation = {
      messages: [
        { role: "user", content: "Limit nedir?" },
        { role: "assistant", content: "Bir yaklaşım değeridir." },
        { role: "user", content: "Türev nedir?" },
      ],
      course: "MAT101",
      user_id: "00000000-0000-4000-8000-000000000000",
    };
    const r = await t.call(conversation, await token(ALICE));
    assert.equal(r.status, 200);
    assert.deepEqual(r.body, { reply: "Türev, değişim hızıdır.", used: 1, limit: 3, unlimited: false });
    assert.equal(t.platform.state.used.get(`${ALICE}:chat`), 1, "the credit is the token's user's, not the body's");

    const sent = t.llm.requests[0];
    assert.equal(sent.headers.get("authorization"), `Bearer ${MODEL_KEY}`);
    const msgs = (sent.body as { messages: { role: string; content: string }[] }).messages;
    assert.deepEqual(msgs.map((m) => m.role), ["system", "user", "assistant", "user"]);
    assert.match(msgs[0].content, /MAT101/);
    assert.deepEqual(msgs.slice(1), conversation.messages);
    assert.ok(!r.lines.join("\n").includes(MODEL_KEY));
  } finally {
    await t.close();
  }
});

Deno.test("callers with their own answer format get a prompt that keeps it", async () => {
  const t = await setup();
  try {
    await t.call({ messages: [{ role: "user", content: "no | kime | konu" }], course: "OİS mesajları" }, await token(ALICE));
    const system = (t.llm.requests[0].body as { messages: { content: string }[] }).messages[0].content;
    assert.match(system, /harfiyen/);
    assert.doesNotMatch(system, /ders asistanı/);
  } finally {
    await t.close();
  }
});

Deno.test("without AI consent nothing is spent and the model is not called", async () => {
  const t = await setup();
  try {
    const r = await t.call(ask, await token(NO_CONSENT));
    assert.equal(r.status, 403);
    assert.match(r.body.error, /rıza/);
    assert.equal(t.llm.requests.length, 0);
  } finally {
    await t.close();
  }
});

Deno.test("used-up credits give 429 with a limit text and no model call", async () => {
  const t = await setup();
  try {
    const bearer = await token(ALICE);
    for (let i = 0; i < 3; i++) assert.equal((await t.call(ask, bearer)).status, 200);
    const r = await t.call(ask, bearer);
    assert.equal(r.status, 429);
    assert.equal(r.body.error, LIMIT_TEXT);
    assert.match(r.body.error, /limit/);
    assert.equal(t.llm.requests.length, 3);
  } finally {
    await t.close();
  }
});

// Only failures of the model service give the credit back; an answer the model did give
// counts even when it cannot be used, since the caller's text may have caused it.
Deno.test("model failures refund the credit, an unusable answer counts it; both say whether a retry may help", async () => {
  const cases = [
    { name: "server error", model: { status: 500 }, status: 502, used: 0 },
    { name: "overloaded", model: { status: 429 }, status: 503, used: 0 },
    { name: "time-out", model: { delayMs: 600 }, timeout: 150, status: 502, used: 0 },
    { name: "unreachable", model: {}, url: UNREACHABLE, status: 502, used: 0 },
    { name: "not the service's answer format", model: { raw: "<html>bakım</html>" }, status: 502, used: 0 },
    { name: "key refused", model: { status: 401 }, status: 500, used: 0 },
    { name: "empty answer", model: { content: "   " }, status: 502, used: 1, text: /okunamadı.*hakkından sayıldı/ },
    { name: "no answer text", model: { content: "" }, status: 502, used: 1, text: /okunamadı.*hakkından sayıldı/ },
  ];
  for (const c of cases) {
    const t = await setup(c.model, c.timeout ?? 5000, c.url);
    try {
      const r = await t.call(ask, await token(ALICE));
      assert.equal(r.status, c.status, c.name);
      assert.equal(typeof r.body.error, "string", c.name);
      assert.doesNotMatch(r.body.error, RETRY_WORDS, c.name);
      if (c.text) assert.match(r.body.error, c.text, c.name);
      else assert.doesNotMatch(r.body.error, /sayıldı/, c.name);
      assert.equal(t.platform.state.used.get(`${ALICE}:chat`), c.used, `${c.name}: credits used`);
      assert.ok(!r.lines.join("\n").includes(MODEL_KEY), c.name);
    } finally {
      await t.close();
    }
  }
});

Deno.test("the credit store being down is a retryable 503", async () => {
  const t = await setup();
  try {
    t.platform.state.failRpc = true;
    const r = await t.call(ask, await token(ALICE));
    assert.equal(r.status, 503);
    assert.doesNotMatch(r.body.error, RETRY_WORDS);
    assert.equal(t.llm.requests.length, 0);
  } finally {
    await t.close();
  }
});

Deno.test("malformed conversations are refused before any credit is spent", async () => {
  const t = await setup();
  try {
    const bearer = await token(ALICE);
    const cases: [string, unknown, number][] = [
      ["no messages", { course: "x" }, 400],
      ["empty list", { messages: [] }, 400],
      ["unknown role", { messages: [{ role: "system", content: "x" }] }, 400],
      ["ends with an answer", { messages: [{ role: "user", content: "a" }, { role: "assistant", content: "b" }] }, 400],
      ["content not text", { messages: [{ role: "user", content: 5 }] }, 400],
      ["overlong message", { messages: [{ role: "user", content: "a".repeat(20001) }] }, 413],
      ["not an object", [1, 2], 400],
    ];
    for (const [name, body, status] of cases) {
      const r = await t.call(body, bearer);
      assert.equal(r.status, status, name);
    }
    assert.equal(t.platform.requests.length, 0);
  } finally {
    await t.close();
  }
});

Deno.test("a long conversation sends its newest part, starting with a question", () => {
  const m = (role: "user" | "assistant", n: number) => ({ role, content: "x".repeat(n) });
  const history = [m("user", 50), m("assistant", 50), m("user", 50), m("assistant", 50), m("user", 50)];
  assert.deepEqual(recentHistory(history, 160), history.slice(2));
  assert.deepEqual(recentHistory(history, 10_000), history);
  assert.deepEqual(recentHistory([m("user", 500)], 100), [m("user", 500)], "the question always goes");
});
