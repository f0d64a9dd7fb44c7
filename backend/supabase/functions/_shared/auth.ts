// Verifies the caller's access token (HS256, signed with the project's JWT secret) and
// gives the user id. The identity never comes from the request body.

const encoder = new TextEncoder();

function base64UrlDecode(part: string): Uint8Array<ArrayBuffer> {
  const padded = part.replace(/-/g, "+").replace(/_/g, "/") + "===".slice((part.length + 3) % 4);
  const bin = atob(padded);
  const out = new Uint8Array(new ArrayBuffer(bin.length));
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export function isUuid(value: unknown): value is string {
  return typeof value === "string" && UUID.test(value);
}

export async function verifiedUserId(req: Request, secret: string, nowSeconds = Date.now() / 1000): Promise<string | null> {
  const header = req.headers.get("authorization") ?? "";
  const match = /^Bearer\s+([A-Za-z0-9_-]+)\.([A-Za-z0-9_-]+)\.([A-Za-z0-9_-]+)$/.exec(header.trim());
  if (!match || !secret) return null;
  const [, head64, body64, sig64] = match;
  try {
    const head = JSON.parse(new TextDecoder().decode(base64UrlDecode(head64)));
    if (head?.alg !== "HS256") return null;
    const key = await crypto.subtle.importKey("raw", encoder.encode(secret), { name: "HMAC", hash: "SHA-256" }, false, [
      "verify",
    ]);
    const signature = base64UrlDecode(sig64);
    const ok = await crypto.subtle.verify("HMAC", key, signature, encoder.encode(`${head64}.${body64}`));
    if (!ok) return null;
    const claims = JSON.parse(new TextDecoder().decode(base64UrlDecode(body64)));
    if (typeof claims?.exp !== "number" || claims.exp <= nowSeconds) return null;
    if (claims.role !== "authenticated" || !isUuid(claims.sub)) return null;
    return claims.sub.toLowerCase();
  } catch {
    return null;
  }
}
