// Loopback stand-ins for the outside servers the edge functions talk to: the model
// service and the project's REST/auth endpoints. Plus tokens and log capture.
import type { Settings } from "../../supabase/functions/_shared/settings.ts";

export const JWT_SECRET = "test-jwt-secret-with-enough-length-000";
export const SERVICE_KEY = "service-key-for-tests";
export const MODEL_KEY = "model-key-never-logged-7d1f";

export interface Recorded {
  method: string;
  path: string;
  headers: Headers;
  body: unknown;
}

export interface Served {
  url: string;
  requests: Recorded[];
  close(): Promise<void>;
}

export function serve(handle: (r: Recorded) => Response | Promise<Response>): Served {
  const requests: Recorded[] = [];
  const server = Deno.serve({ hostname: "127.0.0.1", port: 0, onListen() {} }, async (req) => {
    const text = await req.text();
    let body: unknown = text;
    try {
      body = text ? JSON.parse(text) : null;
    } catch { /* kept as text */ }
    const rec = { method: req.method, path: new URL(req.url).pathname, headers: req.headers, body };
    requests.push(rec);
    return await handle(rec);
  });
  const addr = server.addr as Deno.NetAddr;
  return { url: `http://127.0.0.1:${addr.port}`, requests, close: () => server.shutdown() };
}

const jsonResponse = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { "content-type": "application/json" } });

// Model service: answers `content` with `status`, after `delayMs`; with `raw`, answers
// 200 with that body as it stands (not the service's JSON).
export interface ModelBehaviour {
  status: number;
  content: string;
  delayMs: number;
  raw?: string;
}

export function fakeModel(behaviour: Partial<ModelBehaviour> = {}): Served & { behaviour: ModelBehaviour } {
  const b: ModelBehaviour = { status: 200, content: "Cevap.", delayMs: 0, ...behaviour };
  const served = serve(async () => {
    if (b.delayMs) await new Promise((r) => setTimeout(r, b.delayMs));
    if (b.raw !== undefined) return new Response(b.raw, { status: 200, headers: { "content-type": "text/html" } });
    if (b.status !== 200) return jsonResponse(b.status, { error: { message: "fake failure" } });
    return jsonResponse(200, { choices: [{ message: { role: "assistant", content: b.content } }] });
  });
  return Object.assign(served, { behaviour: b });
}

export interface FakeUser {
  admin?: boolean;
  founder?: boolean;
  consent?: boolean;
}

// The project: the service procedures of the AI credits and the password reset, and the
// auth admin endpoint, over an in-memory state.
export function fakePlatform(users: Record<string, FakeUser>, limit = 3) {
  const used = new Map<string, number>();
  const passwords = new Map<string, string>();
  const audits: string[] = [];
  const state = {
    failRpc: false,
    failAuth: 0,
    used,
    passwords,
    audits,
    limit,
    // The auth service: published signing keys, and the tokens it knows (token -> user).
    signingKeys: [] as JsonWebKey[],
    keysDown: false,
    sessions: new Map<string, string>(),
    authServiceDown: false,
  };
  const served = serve((r) => {
    if (r.path === "/auth/v1/.well-known/jwks.json" && r.method === "GET") {
      if (state.keysDown) return jsonResponse(503, { message: "down" });
      return jsonResponse(200, { keys: state.signingKeys });
    }
    if (r.path === "/auth/v1/user" && r.method === "GET") {
      if (state.authServiceDown) return jsonResponse(502, { message: "down" });
      const user = state.sessions.get((r.headers.get("authorization") ?? "").replace(/^Bearer /, ""));
      if (!user || r.headers.get("apikey") !== SERVICE_KEY) return jsonResponse(403, { msg: "bad_jwt" });
      return jsonResponse(200, { id: user, role: "authenticated" });
    }
    if (r.headers.get("apikey") !== SERVICE_KEY || r.headers.get("authorization") !== `Bearer ${SERVICE_KEY}`) {
      return jsonResponse(401, { message: "no service key" });
    }
    const args = (r.body ?? {}) as Record<string, string>;
    if (r.path.startsWith("/auth/v1/admin/users/") && r.method === "PUT") {
      if (state.failAuth) return jsonResponse(state.failAuth, { msg: "failed" });
      passwords.set(r.path.split("/").pop()!, (r.body as { password: string }).password);
      return jsonResponse(200, {});
    }
    if (state.failRpc) return jsonResponse(500, { message: "database down" });
    switch (r.path) {
      case "/rest/v1/rpc/service_ai_reserve": {
        const u = users[args.p_user];
        if (!u) return jsonResponse(200, { status: "no_user" });
        if (!u.consent) return jsonResponse(200, { status: "no_consent" });
        const key = `${args.p_user}:${args.p_kind}`;
        const now = used.get(key) ?? 0;
        if (!u.admin && now >= state.limit) {
          return jsonResponse(200, { status: "limit", used: state.limit, limit: state.limit, unlimited: false });
        }
        used.set(key, now + 1);
        return jsonResponse(200, { status: "ok", day: "2026-11-20", used: now + 1, limit: state.limit, unlimited: !!u.admin });
      }
      case "/rest/v1/rpc/service_ai_refund": {
        const key = `${args.p_user}:${args.p_kind}`;
        used.set(key, Math.max((used.get(key) ?? 0) - 1, 0));
        return jsonResponse(200, { used: used.get(key), limit: state.limit, unlimited: false });
      }
      case "/rest/v1/rpc/service_admin_reset_check": {
        const actor = users[args.p_actor];
        const target = users[args.p_target];
        if (!actor?.admin) return jsonResponse(200, { status: "not_admin" });
        if (!target) return jsonResponse(200, { status: "no_user" });
        if (target.founder && !actor.founder) return jsonResponse(200, { status: "founder" });
        if (target.admin) return jsonResponse(200, { status: "target_admin" });
        return jsonResponse(200, { status: "ok" });
      }
      case "/rest/v1/rpc/service_admin_reset_done":
        audits.push(`${args.p_actor}->${args.p_target}`);
        return new Response(null, { status: 204 });
    }
    return jsonResponse(404, { message: "no such endpoint" });
  });
  return Object.assign(served, { state });
}

export function settingsFor(
  platformUrl: string,
  modelUrl: string,
  modelTimeoutMs = 5000,
  jwtSecret = JWT_SECRET,
): Settings {
  return {
    jwtSecret,
    platformUrl,
    serviceKey: SERVICE_KEY,
    modelUrl,
    modelKey: MODEL_KEY,
    modelName: "test-model",
    modelTimeoutMs,
  };
}

const b64url = (bytes: Uint8Array) => btoa(String.fromCharCode(...bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
const enc = (value: unknown) => b64url(new TextEncoder().encode(JSON.stringify(value)));

export async function token(
  sub: string,
  opts: { secret?: string; exp?: number; role?: string; alg?: string } = {},
): Promise<string> {
  const head = enc({ alg: opts.alg ?? "HS256", typ: "JWT" });
  const body = enc({ sub, role: opts.role ?? "authenticated", exp: opts.exp ?? Math.floor(Date.now() / 1000) + 3600 });
  const key = await crypto.subtle.importKey(
    "raw",
    new TextEncoder().encode(opts.secret ?? JWT_SECRET),
    { name: "HMAC", hash: "SHA-256" },
    false,
    ["sign"],
  );
  const sig = new Uint8Array(await crypto.subtle.sign("HMAC", key, new TextEncoder().encode(`${head}.${body}`)));
  return `${head}.${body}.${b64url(sig)}`;
}

// A project signing key pair of the given kind, its public half as the JWKS lists it.
export async function signingKeyPair(alg: "ES256" | "RS256", kid: string) {
  const params = alg === "ES256"
    ? { name: "ECDSA", namedCurve: "P-256" }
    : { name: "RSASSA-PKCS1-v1_5", modulusLength: 2048, publicExponent: new Uint8Array([1, 0, 1]), hash: "SHA-256" };
  const pair = (await crypto.subtle.generateKey(params, true, ["sign", "verify"])) as CryptoKeyPair;
  const jwk = await crypto.subtle.exportKey("jwk", pair.publicKey);
  return { alg, kid, privateKey: pair.privateKey, jwk: { ...jwk, kid, alg, use: "sig", key_ops: ["verify"] } };
}

// A token signed with a project signing key (ES256 or RS256).
export async function signedToken(
  sub: string,
  key: { alg: "ES256" | "RS256"; kid: string; privateKey: CryptoKey },
  opts: { exp?: number; role?: string; kid?: string } = {},
): Promise<string> {
  const head = enc({ alg: key.alg, typ: "JWT", kid: opts.kid ?? key.kid });
  const body = enc({
    sub,
    role: opts.role ?? "authenticated",
    exp: opts.exp ?? Math.floor(Date.now() / 1000) + 3600,
    iss: "http://127.0.0.1/auth/v1",
  });
  const algorithm = key.alg === "ES256" ? { name: "ECDSA", hash: "SHA-256" } : { name: "RSASSA-PKCS1-v1_5" };
  const data = new TextEncoder().encode(`${head}.${body}`);
  const sig = new Uint8Array(await crypto.subtle.sign(algorithm, key.privateKey, data));
  return `${head}.${body}.${b64url(sig)}`;
}

export function post(body: unknown, bearer?: string): Request {
  const headers: Record<string, string> = { "content-type": "application/json" };
  if (bearer !== undefined) headers.authorization = `Bearer ${bearer}`;
  return new Request("http://functions.test/", { method: "POST", headers, body: JSON.stringify(body) });
}

// Runs fn with console output captured; answers its result and the lines written.
export async function captureLogs<T>(fn: () => Promise<T>): Promise<{ result: T; lines: string[] }> {
  const lines: string[] = [];
  const saved = { log: console.log, error: console.error, warn: console.warn, info: console.info };
  const keep = (...args: unknown[]) => lines.push(args.map((a) => (typeof a === "string" ? a : JSON.stringify(a))).join(" "));
  Object.assign(console, { log: keep, error: keep, warn: keep, info: keep });
  try {
    return { result: await fn(), lines };
  } finally {
    Object.assign(console, saved);
  }
}

// Nothing listens here: a model service that cannot be reached.
export const UNREACHABLE = "http://127.0.0.1:9";

export const ALICE = "5c7a3f0e-2b1d-4e8a-9f00-0000000a11ce";
export const BOB = "5c7a3f0e-2b1d-4e8a-9f00-000000000b0b";
export const ADMIN = "5c7a3f0e-2b1d-4e8a-9f00-00000000ad01";
export const FOUNDER = "5c7a3f0e-2b1d-4e8a-9f00-00000000f0de";
export const NO_CONSENT = "5c7a3f0e-2b1d-4e8a-9f00-0000000000c0";

export const USERS: Record<string, FakeUser> = {
  [ALICE]: { consent: true },
  [BOB]: { consent: true },
  [ADMIN]: { consent: true, admin: true },
  [FOUNDER]: { consent: true, admin: true, founder: true },
  [NO_CONSENT]: { consent: false },
};
