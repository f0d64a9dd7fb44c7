// PDF analysis of one chunk (up to 6 pages): one credit per chunk; answers the four lists.
import { callerOrRefusal } from "../_shared/auth.ts";
import { modelCallFailed, reserve } from "../_shared/credits.ts";
import { fail, guarded, json, readObject, texts } from "../_shared/http.ts";
import { complete, ModelError } from "../_shared/model.ts";
import { analysisSystemPrompt, analysisUserPrompt, type CourseKind } from "../_shared/prompts.ts";
import type { Settings } from "../_shared/settings.ts";

const FN = "ai";
const MAX_PAGES = 6;
// A chunk holds at most 60000 characters of page text plus its headers.
const MAX_TEXT_CHARS = 62000;
const KINDS = new Set(["sayisal", "sozel", "karma"]);
export const LIMIT_TEXT = "Günlük PDF analizi limitin doldu. Haklar her gece yenilenir.";

const LISTS = ["pages", "formulas", "terms", "questions"] as const;

// The model's JSON object with the four lists (absent or malformed lists become empty);
// null when no JSON object can be read.
export function readAnalysis(reply: string): Record<string, unknown[]> | null {
  const start = reply.indexOf("{");
  const end = reply.lastIndexOf("}");
  if (start < 0 || end <= start) return null;
  let value: unknown;
  try {
    value = JSON.parse(reply.slice(start, end + 1));
  } catch {
    return null;
  }
  if (value === null || typeof value !== "object" || Array.isArray(value)) return null;
  const obj = value as Record<string, unknown>;
  const out: Record<string, unknown[]> = {};
  for (const key of LISTS) {
    const list = obj[key];
    out[key] = Array.isArray(list) ? list.filter((e) => e !== null && typeof e === "object" && !Array.isArray(e)) : [];
  }
  return out;
}

export function analysisHandler(settings: Settings): (req: Request) => Promise<Response> {
  return guarded(FN, async (req) => {
    if (req.method !== "POST") return fail(405, texts.badRequest);
    const userId = await callerOrRefusal(req, settings, FN);
    if (userId instanceof Response) return userId;
    const body = await readObject(req, 1_000_000);
    const text = body?.text;
    const pages = body?.pages;
    const kind = body?.kind;
    if (typeof text !== "string" || text.trim() === "" || typeof kind !== "string" || !KINDS.has(kind)) {
      return fail(400, texts.badRequest);
    }
    if (typeof pages !== "number" || !Number.isInteger(pages) || pages < 1 || pages > MAX_PAGES) {
      return fail(400, "Bir istekte en fazla 6 sayfa analiz edilebilir.");
    }
    if (text.length > MAX_TEXT_CHARS) return fail(413, "Bu bölümün metni çok uzun.");
    const course = typeof body?.course === "string" ? body.course.trim().slice(0, 200) : "";

    const credit = await reserve(settings, FN, userId, "pdf", LIMIT_TEXT);
    if (!credit.ok) return credit.response;

    try {
      const reply = await complete(
        settings,
        [
          { role: "system", content: analysisSystemPrompt(kind as CourseKind, pages) },
          { role: "user", content: analysisUserPrompt(course, pages, text) },
        ],
        { json: true, temperature: 0.2, maxTokens: 6000 },
      );
      const analysis = readAnalysis(reply);
      if (analysis) return json(200, { ...analysis, ...credit.counters });
      // The model answered: the credit stays spent (see ModelError.refundable).
      throw new ModelError("unreadable", "model answer held no analysis");
    } catch (e) {
      return await modelCallFailed(settings, FN, userId, "pdf", credit.day, e);
    }
  });
}
