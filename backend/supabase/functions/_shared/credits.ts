// Daily AI credits: reserved in one database statement before the model call, given back
// when the model service fails (ModelError.refundable).
import { fail, logLine, texts } from "./http.ts";
import { ModelError, modelFailure } from "./model.ts";
import { rpc } from "./platform.ts";
import type { Settings } from "./settings.ts";

export type CreditKind = "chat" | "pdf";

export interface Counters {
  used: number;
  limit: number;
  unlimited: boolean;
}

export type Reservation = { ok: true; day: string; counters: Counters } | { ok: false; response: Response };

function counters(value: Record<string, unknown>): Counters {
  return {
    used: Number(value.used ?? 0),
    limit: Number(value.limit ?? 0),
    unlimited: value.unlimited === true,
  };
}

export async function reserve(
  settings: Settings,
  fn: string,
  userId: string,
  kind: CreditKind,
  limitText: string,
): Promise<Reservation> {
  let answer: Record<string, unknown>;
  try {
    answer = (await rpc(settings, "service_ai_reserve", { p_user: userId, p_kind: kind })) as Record<string, unknown>;
  } catch (e) {
    logLine(fn, "reserve-failed", { reason: e instanceof Error ? e.message : "unknown" });
    return { ok: false, response: fail(503, texts.serverBusy) };
  }
  switch (answer?.status) {
    case "ok":
      return { ok: true, day: String(answer.day), counters: counters(answer) };
    case "limit":
      return { ok: false, response: fail(429, limitText) };
    case "no_consent":
      return { ok: false, response: fail(403, texts.noConsent) };
    case "no_user":
      return { ok: false, response: fail(401, texts.noSession) };
    default:
      logLine(fn, "reserve-unexpected");
      return { ok: false, response: fail(503, texts.serverBusy) };
  }
}

export async function refund(settings: Settings, fn: string, userId: string, kind: CreditKind, day: string): Promise<void> {
  try {
    await rpc(settings, "service_ai_refund", { p_user: userId, p_kind: kind, p_day: day });
  } catch (e) {
    logLine(fn, "refund-failed", { reason: e instanceof Error ? e.message : "unknown" });
  }
}

// The answer for a model call that failed after its credit was reserved. The credit goes
// back for a failure of the model service or of our own code, never for an answer the
// caller's text made unusable; what is not the model service's is rethrown.
export async function modelCallFailed(
  settings: Settings,
  fn: string,
  userId: string,
  kind: CreditKind,
  day: string,
  e: unknown,
): Promise<Response> {
  if (!(e instanceof ModelError)) {
    await refund(settings, fn, userId, kind, day);
    throw e;
  }
  logLine(fn, "model-failed", { kind: e.kind, reason: e.message });
  if (e.refundable) await refund(settings, fn, userId, kind, day);
  return modelFailure(e);
}
