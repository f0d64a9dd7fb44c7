// The one door to the language-model service (OpenAI-style chat completions). Its address
// and key are settings; the key is never logged.
import { fail, texts } from "./http.ts";
import type { Settings } from "./settings.ts";

export interface ModelMessage {
  role: "system" | "user" | "assistant";
  content: string;
}

// config: the service refuses our key or none is set (retrying cannot help);
// busy: overloaded or rate-limited; down: unreachable, timed out, an error status or a
// reply not in the service's own format; unreadable: the model answered, but nothing
// usable (an empty text, or for the analysis no JSON object).
export type ModelFailure = "config" | "busy" | "down" | "unreadable";

export class ModelError extends Error {
  constructor(readonly kind: ModelFailure, message: string) {
    super(message);
  }

  // Only failures of the service give the credit back. What the model answers depends on
  // the caller's text, so an unusable answer counts: otherwise a prompt written to break
  // the answer would buy model calls for nothing.
  get refundable(): boolean {
    return this.kind !== "unreadable";
  }
}

// The answer for a failed model call.
export function modelFailure(e: ModelError): Response {
  switch (e.kind) {
    case "config":
      return fail(500, texts.modelMisconfigured);
    case "busy":
      return fail(503, texts.modelBusy);
    case "unreadable":
      return fail(502, texts.unreadable);
    default:
      return fail(502, texts.modelDown);
  }
}

export interface CompleteOptions {
  json?: boolean;
  maxTokens?: number;
  temperature?: number;
}

export async function complete(settings: Settings, messages: ModelMessage[], options: CompleteOptions = {}): Promise<string> {
  if (!settings.modelKey || !settings.modelUrl) throw new ModelError("config", "model service not configured");
  let res: Response;
  try {
    res = await fetch(`${settings.modelUrl}/chat/completions`, {
      method: "POST",
      headers: { authorization: `Bearer ${settings.modelKey}`, "content-type": "application/json" },
      body: JSON.stringify({
        model: settings.modelName,
        messages,
        temperature: options.temperature ?? 0.4,
        max_tokens: options.maxTokens ?? 2000,
        stream: false,
        ...(options.json ? { response_format: { type: "json_object" } } : {}),
      }),
      signal: AbortSignal.timeout(settings.modelTimeoutMs),
    });
  } catch (e) {
    const name = e instanceof Error ? e.name : "error";
    throw new ModelError("down", `model request failed (${name})`);
  }
  if (res.status === 401 || res.status === 403) {
    await res.body?.cancel();
    throw new ModelError("config", `model service refused the key (${res.status})`);
  }
  if (res.status === 429 || res.status === 503) {
    await res.body?.cancel();
    throw new ModelError("busy", `model service busy (${res.status})`);
  }
  if (!res.ok) {
    await res.body?.cancel();
    throw new ModelError("down", `model service answered ${res.status}`);
  }
  let raw: string;
  try {
    raw = await res.text();
  } catch (e) {
    const name = e instanceof Error ? e.name : "error";
    throw new ModelError("down", `model answer broke off (${name})`);
  }
  let message: unknown;
  try {
    message = JSON.parse(raw)?.choices?.[0]?.message;
  } catch {
    throw new ModelError("down", "model answer was not JSON");
  }
  if (message === null || typeof message !== "object") throw new ModelError("down", "model answer had no message");
  const content = (message as { content?: unknown }).content;
  if (typeof content !== "string" || content.trim() === "") throw new ModelError("unreadable", "model answer was empty");
  return content;
}
