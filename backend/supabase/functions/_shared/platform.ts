// Calls into the project with the service key: procedures over REST and the auth admin API.
import type { Settings } from "./settings.ts";

export class PlatformError extends Error {
  constructor(readonly status: number, message: string) {
    super(message);
  }
}

const TIMEOUT_MS = 15000;

function headers(settings: Settings): HeadersInit {
  return {
    apikey: settings.serviceKey,
    authorization: `Bearer ${settings.serviceKey}`,
    "content-type": "application/json",
  };
}

export async function rpc(settings: Settings, name: string, args: Record<string, unknown>): Promise<unknown> {
  const res = await fetch(`${settings.platformUrl}/rest/v1/rpc/${name}`, {
    method: "POST",
    headers: headers(settings),
    body: JSON.stringify(args),
    signal: AbortSignal.timeout(TIMEOUT_MS),
  });
  const text = await res.text();
  if (!res.ok) throw new PlatformError(res.status, `rpc ${name} answered ${res.status}`);
  return text ? JSON.parse(text) : null;
}

export async function setPassword(settings: Settings, userId: string, password: string): Promise<void> {
  const res = await fetch(`${settings.platformUrl}/auth/v1/admin/users/${userId}`, {
    method: "PUT",
    headers: headers(settings),
    body: JSON.stringify({ password }),
    signal: AbortSignal.timeout(TIMEOUT_MS),
  });
  await res.body?.cancel();
  if (!res.ok) throw new PlatformError(res.status, `password update answered ${res.status}`);
}
