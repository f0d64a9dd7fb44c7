// Course chat: one credit per message; the model sees the newest part of the conversation.
import { callerOrRefusal } from "../_shared/auth.ts";
import { modelCallFailed, reserve } from "../_shared/credits.ts";
import { fail, guarded, json, readObject, texts } from "../_shared/http.ts";
import { complete, type ModelMessage } from "../_shared/model.ts";
import { chatSystemPrompt, FORMATTED_COURSES } from "../_shared/prompts.ts";
import type { Settings } from "../_shared/settings.ts";

const FN = "ai-chat";
const MAX_MESSAGES = 400;
const MAX_MESSAGE_CHARS = 20000;
const HISTORY_BUDGET_CHARS = 48000;
const MAX_COURSE_CHARS = 200;
export const LIMIT_TEXT = "Günlük sohbet limitin doldu. Haklar her gece yenilenir.";

type Parsed = { messages: ModelMessage[]; course: string } | Response;

function parse(body: Record<string, unknown> | null): Parsed {
  if (!body || !Array.isArray(body.messages)) return fail(400, texts.badRequest);
  const list = body.messages;
  if (list.length === 0 || list.length > MAX_MESSAGES) return fail(400, texts.badRequest);
  const messages: ModelMessage[] = [];
  for (const m of list) {
    const role = m?.role;
    const content = m?.content;
    if ((role !== "user" && role !== "assistant") || typeof content !== "string") return fail(400, texts.badRequest);
    if (content.length > MAX_MESSAGE_CHARS) return fail(413, "Mesaj çok uzun; daha kısa yazıp tekrar gönder.");
    messages.push({ role, content });
  }
  if (messages[messages.length - 1].role !== "user" || messages[messages.length - 1].content.trim() === "") {
    return fail(400, texts.badRequest);
  }
  const course = typeof body.course === "string" ? body.course.trim().slice(0, MAX_COURSE_CHARS) : "";
  return { messages, course };
}

// The newest messages that fit the budget; the last question always goes.
export function recentHistory(messages: ModelMessage[], budget = HISTORY_BUDGET_CHARS): ModelMessage[] {
  const kept: ModelMessage[] = [];
  let used = 0;
  for (let i = messages.length - 1; i >= 0; i--) {
    used += messages[i].content.length;
    if (kept.length > 0 && used > budget) break;
    kept.unshift(messages[i]);
  }
  while (kept.length > 1 && kept[0].role !== "user") kept.shift();
  return kept;
}

export function chatHandler(settings: Settings): (req: Request) => Promise<Response> {
  return guarded(FN, async (req) => {
    if (req.method !== "POST") return fail(405, texts.badRequest);
    const userId = await callerOrRefusal(req, settings, FN);
    if (userId instanceof Response) return userId;
    const parsed = parse(await readObject(req, 2_000_000));
    if (parsed instanceof Response) return parsed;

    const credit = await reserve(settings, FN, userId, "chat", LIMIT_TEXT);
    if (!credit.ok) return credit.response;

    const formatted = FORMATTED_COURSES.has(parsed.course);
    try {
      const reply = await complete(
        settings,
        [{ role: "system", content: chatSystemPrompt(parsed.course) }, ...recentHistory(parsed.messages)],
        { temperature: formatted ? 0.2 : 0.5, maxTokens: formatted ? 3000 : 2000 },
      );
      return json(200, { reply: reply.trim(), ...credit.counters });
    } catch (e) {
      return await modelCallFailed(settings, FN, userId, "chat", credit.day, e);
    }
  });
}
