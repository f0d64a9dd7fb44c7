// The one door to the language-model service (OpenAI-style chat completions). Its address
// and key are settings; the key is never logged.
import type { Settings } from "./settings.ts";

export interface ModelMessage {
  role: "system" | "user" | "assistant";
  content: string;
}

// config: the service refuses our key or none is set (retrying cannot help);
// busy: overloaded or rate-limited; down: unreachable, timed out or broken answer.
export type ModelFailure = "config" | "busy" | "down";

export class ModelError extends Error {
  constructor(readonly kind: ModelFailure, message: string) {
    super(message);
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
  let content: unknown;
  try {
    const body = await res.json();
    content = body?.choices?.[0]?.message?.content;
  } catch {
    throw new ModelError("down", "model answer was not JSON");
  }
  if (typeof content !== "string" || content.trim() === "") throw new ModelError("down", "model answer was empty");
  return content;
}
