import assert from "./assert.ts";
import { analysisHandler, LIMIT_TEXT, readAnalysis } from "../../supabase/functions/ai/handler.ts";
import {
  ALICE,
  captureLogs,
  fakeModel,
  fakePlatform,
  NO_CONSENT,
  post,
  settingsFor,
  token,
  UNREACHABLE,
  USERS,
} from "./fakes.ts";

const chunk = { text: "=== Sayfa 1 ===\nTürev tanımı\n=== Sayfa 2 ===\nZincir kuralı\n", kind: "sayisal", course: "MAT101", pages: 2 };

const answer = {
  pages: [{ page: 1, summary: "Türev." }, "bozuk"],
  formulas: [{ name: "Zincir", text: "(f∘g)' = f'(g)·g'", meaning: "", page: 2, is_general_formula: true }],
  terms: [{ term: "Türev", definition: "Değişim hızı", page: 1 }],
  questions: [{ question: "?", options: ["a", "b", "c", "d"], answer: 1, explanation: "", page: 2 }],
};

async function setup(content: string, status = 200, modelUrl?: string) {
  const platform = fakePlatform(USERS, 2);
  const llm = fakeModel({ content, status });
  const handler = analysisHandler(settingsFor(platform.url, modelUrl ?? llm.url));
  return {
    platform,
    llm,
    async call(body: unknown, bearer?: string) {
      const { result } = await captureLogs(() => handler(post(body, bearer)));
      return { status: result.status, body: await result.json() };
    },
    async close() {
      await platform.close();
      await llm.close();
    },
  };
}

Deno.test("a chunk is analysed into the four lists, one credit spent", async () => {
  const t = await setup("```json\n" + JSON.stringify(answer) + "\n```");
  try {
    const r = await t.call(chunk, await token(ALICE));
    assert.equal(r.status, 200);
    assert.deepEqual(r.body.pages, [{ page: 1, summary: "Türev." }], "non-object entries are dropped");
    assert.deepEqual(r.body.formulas, answer.formulas);
    assert.deepEqual(r.body.terms, answer.terms);
    assert.deepEqual(r.body.questions, answer.questions);
    assert.equal(t.platform.state.used.get(`${ALICE}:pdf`), 1);
    const sent = t.llm.requests[0].body as { response_format: unknown; messages: { content: string }[] };
    assert.deepEqual(sent.response_format, { type: "json_object" });
    assert.match(sent.messages[0].content, /1 ile 2 arası/);
    assert.match(sent.messages[1].content, /=== Sayfa 2 ===/);
  } finally {
    await t.close();
  }
});

Deno.test("reading the model's analysis", () => {
  const cases: [string, string, unknown][] = [
    ["missing lists become empty", '{"pages": [{"page": 1, "summary": "s"}]}',
      { pages: [{ page: 1, summary: "s" }], formulas: [], terms: [], questions: [] }],
    ["a list of the wrong type becomes empty", '{"pages": "yok", "terms": {}}',
      { pages: [], formulas: [], terms: [], questions: [] }],
    ["text around the object is ignored", 'İşte: {"terms": [{"term": "t"}]} bitti',
      { pages: [], formulas: [], terms: [{ term: "t" }], questions: [] }],
    ["not JSON", "Üzgünüm, yapamam.", null],
    ["a list, not an object", "[1, 2]", null],
  ];
  for (const [name, reply, expected] of cases) assert.deepEqual(readAnalysis(reply), expected, name);
});

Deno.test("refusals of the analysis function", async () => {
  const t = await setup(JSON.stringify(answer));
  try {
    const bearer = await token(ALICE);
    const cases: [string, unknown, string | undefined, number, RegExp][] = [
      ["no session", chunk, undefined, 401, /oturum/i],
      ["seven pages", { ...chunk, pages: 7 }, bearer, 400, /6 sayfa/],
      ["pages not a whole number", { ...chunk, pages: 1.5 }, bearer, 400, /6 sayfa/],
      ["unknown kind", { ...chunk, kind: "fen" }, bearer, 400, /Geçersiz/],
      ["empty text", { ...chunk, text: "  " }, bearer, 400, /Geçersiz/],
      ["overlong text", { ...chunk, text: "a".repeat(62001) }, bearer, 413, /uzun/],
      ["no consent", chunk, await token(NO_CONSENT), 403, /rıza/],
    ];
    for (const [name, body, auth, status, text] of cases) {
      const r = await t.call(body, auth);
      assert.equal(r.status, status, name);
      assert.match(r.body.error, text, name);
    }
    assert.equal(t.llm.requests.length, 0);
    await t.call(chunk, bearer);
    await t.call(chunk, bearer);
    const r = await t.call(chunk, bearer);
    assert.equal(r.status, 429);
    assert.equal(r.body.error, LIMIT_TEXT);
  } finally {
    await t.close();
  }
});

// A prompt can be written to break the answer's format: an answer that came but cannot be
// read still costs the chunk's credit; only the model service failing gives it back.
Deno.test("a failed model call refunds the chunk's credit, an unreadable answer counts it", async () => {
  const cases: [string, string, number, string | undefined, number, number][] = [
    ["service error", "", 500, undefined, 502, 0],
    ["service busy", "", 503, undefined, 503, 0],
    ["service unreachable", "", 200, UNREACHABLE, 502, 0],
    ["prose instead of JSON", "Bunu analiz edemem.", 200, undefined, 502, 1],
    ["a list instead of the object", "[1, 2]", 200, undefined, 502, 1],
    ["a broken object", '{"pages": [', 200, undefined, 502, 1],
  ];
  for (const [name, content, status, url, expected, used] of cases) {
    const t = await setup(content, status, url);
    try {
      const r = await t.call(chunk, await token(ALICE));
      assert.equal(r.status, expected, name);
      assert.doesNotMatch(r.body.error, /limit|oturum|giriş/i, name);
      if (used) assert.match(r.body.error, /okunamadı.*hakkından sayıldı/, name);
      assert.equal(t.platform.state.used.get(`${ALICE}:pdf`), used, name);
    } finally {
      await t.close();
    }
  }
});
