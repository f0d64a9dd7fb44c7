// Who is calling: the user of the access token in the Authorization header, verified the
// way the project signs its sessions. The identity never comes from the request body.
//
// - ES256 / RS256 (the project's signing keys): checked against the keys the auth service
//   publishes (JWKS), kept for a while; a key id not among them is looked up once more.
// - HS256 (the legacy shared secret): checked locally when JWT_SECRET is set.
// - Otherwise, or when the published keys cannot be fetched, the auth service itself is
//   asked whose token it is.
import { fail, logLine, texts } from "./http.ts";
import type { Settings } from "./settings.ts";

const encoder = new TextEncoder();
const decoder = new TextDecoder();
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const TIMEOUT_MS = 10000;
const KEYS_TTL_MS = 10 * 60 * 1000;
const KEYS_REFETCH_MS = 30 * 1000;

export function isUuid(value: unknown): value is string {
  return typeof value === "string" && UUID.test(value);
}

// The session could not be checked (keys and auth service unreachable): a retry may help.
export class AuthUnavailable extends Error {}

function base64UrlDecode(part: string): Uint8Array<ArrayBuffer> {
  const padded = part.replace(/-/g, "+").replace(/_/g, "/") + "===".slice((part.length + 3) % 4);
  const bin = atob(padded);
  const out = new Uint8Array(new ArrayBuffer(bin.length));
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}

function decodeJson(part: string): Record<string, unknown> | null {
  try {
    const value = JSON.parse(decoder.decode(base64UrlDecode(part)));
    return value !== null && typeof value === "object" && !Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

function userOf(claims: Record<string, unknown> | null, nowSeconds: number): string | null {
  if (!claims || typeof claims.exp !== "number" || claims.exp <= nowSeconds) return null;
  if (claims.role !== "authenticated" || !isUuid(claims.sub)) return null;
  return claims.sub.toLowerCase();
}

type Jwk = Record<string, unknown>;
interface KeySet {
  keys: Jwk[];
  fetchedAt: number;
}
const keySets = new Map<string, KeySet>();

// Forgets the cached signing keys (tests).
export function forgetSigningKeys(): void {
  keySets.clear();
}

async function fetchKeys(settings: Settings): Promise<Jwk[]> {
  const res = await fetch(`${settings.platformUrl}/auth/v1/.well-known/jwks.json`, {
    headers: { apikey: settings.serviceKey },
    signal: AbortSignal.timeout(TIMEOUT_MS),
  });
  if (!res.ok) {
    await res.body?.cancel();
    throw new AuthUnavailable(`signing keys answered ${res.status}`);
  }
  const body = await res.json();
  if (!Array.isArray(body?.keys)) throw new AuthUnavailable("signing keys unreadable");
  return body.keys.filter((k: unknown) => k !== null && typeof k === "object");
}

async function signingKey(settings: Settings, kid: unknown, alg: string): Promise<Jwk | null> {
  const url = settings.platformUrl;
  const find = (set: KeySet | undefined) =>
    set?.keys.find((k) => k.kid === kid && (k.alg === undefined || k.alg === alg)) ?? null;
  const cached = keySets.get(url);
  const now = Date.now();
  if (cached && now - cached.fetchedAt < KEYS_TTL_MS) {
    const key = find(cached);
    if (key || now - cached.fetchedAt < KEYS_REFETCH_MS) return key;
  }
  const fresh = { keys: await fetchKeys(settings), fetchedAt: now };
  keySets.set(url, fresh);
  return find(fresh);
}

async function verifySignature(alg: string, jwk: Jwk, data: Uint8Array<ArrayBuffer>, sig: Uint8Array<ArrayBuffer>) {
  if (alg === "ES256") {
    if (jwk.kty !== "EC" || jwk.crv !== "P-256") return false;
    const key = await crypto.subtle.importKey(
      "jwk",
      { kty: "EC", crv: "P-256", x: String(jwk.x), y: String(jwk.y) },
      { name: "ECDSA", namedCurve: "P-256" },
      false,
      ["verify"],
    );
    return await crypto.subtle.verify({ name: "ECDSA", hash: "SHA-256" }, key, sig, data);
  }
  if (jwk.kty !== "RSA") return false;
  const key = await crypto.subtle.importKey(
    "jwk",
    { kty: "RSA", n: String(jwk.n), e: String(jwk.e) },
    { name: "RSASSA-PKCS1-v1_5", hash: "SHA-256" },
    false,
    ["verify"],
  );
  return await crypto.subtle.verify("RSASSA-PKCS1-v1_5", key, sig, data);
}

async function verifyHs256(secret: string, data: Uint8Array<ArrayBuffer>, sig: Uint8Array<ArrayBuffer>) {
  const key = await crypto.subtle.importKey("raw", encoder.encode(secret), { name: "HMAC", hash: "SHA-256" }, false, [
    "verify",
  ]);
  return await crypto.subtle.verify("HMAC", key, sig, data);
}

// The auth service's own answer on the token (GET /user).
async function askAuthService(settings: Settings, token: string): Promise<string | null> {
  let res: Response;
  try {
    res = await fetch(`${settings.platformUrl}/auth/v1/user`, {
      headers: { apikey: settings.serviceKey, authorization: `Bearer ${token}` },
      signal: AbortSignal.timeout(TIMEOUT_MS),
    });
  } catch (e) {
    throw new AuthUnavailable(e instanceof Error ? e.name : "fetch failed");
  }
  if (res.status === 401 || res.status === 403 || res.status === 404) {
    await res.body?.cancel();
    return null;
  }
  if (!res.ok) {
    await res.body?.cancel();
    throw new AuthUnavailable(`auth service answered ${res.status}`);
  }
  let user: Record<string, unknown> | null = null;
  try {
    user = await res.json();
  } catch {
    throw new AuthUnavailable("auth service answer unreadable");
  }
  return isUuid(user?.id) ? user.id.toLowerCase() : null;
}

// The caller's user id; null for a missing, forged, expired or non-user token. Throws
// AuthUnavailable when it cannot be decided now.
export async function verifiedUserId(
  req: Request,
  settings: Settings,
  nowSeconds = Date.now() / 1000,
): Promise<string | null> {
  const header = req.headers.get("authorization") ?? "";
  const match = /^Bearer\s+(([A-Za-z0-9_-]+)\.([A-Za-z0-9_-]+))\.([A-Za-z0-9_-]+)$/.exec(header.trim());
  if (!match) return null;
  const [, signed, head64, body64, sig64] = match;
  const token = `${signed}.${sig64}`;
  const head = decodeJson(head64);
  const claims = decodeJson(body64);
  if (!head || !claims) return null;
  let signature: Uint8Array<ArrayBuffer>;
  try {
    signature = base64UrlDecode(sig64);
  } catch {
    return null;
  }
  const data = encoder.encode(signed);
  const alg = head.alg;

  if (alg === "HS256") {
    if (!settings.jwtSecret) return userOf(claims, nowSeconds) ? await askAuthService(settings, token) : null;
    return (await verifyHs256(settings.jwtSecret, data, signature)) ? userOf(claims, nowSeconds) : null;
  }
  if (alg !== "ES256" && alg !== "RS256") return null;
  if (!userOf(claims, nowSeconds)) return null;
  let jwk: Jwk | null;
  try {
    jwk = await signingKey(settings, head.kid, alg);
  } catch {
    // The published keys are out of reach: the auth service can still tell.
    return await askAuthService(settings, token);
  }
  if (!jwk) return null;
  try {
    return (await verifySignature(alg, jwk, data, signature)) ? userOf(claims, nowSeconds) : null;
  } catch {
    return null;
  }
}

// The caller's user id, or the answer that refuses the request.
export async function callerOrRefusal(req: Request, settings: Settings, fn: string): Promise<string | Response> {
  try {
    return (await verifiedUserId(req, settings)) ?? fail(401, texts.noSession);
  } catch (e) {
    if (!(e instanceof AuthUnavailable)) throw e;
    logLine(fn, "session-check-unavailable", { reason: e.message });
    return fail(503, texts.serverBusy);
  }
}
