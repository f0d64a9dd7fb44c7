// Answers of the edge functions: JSON bodies, failures as {"error": Turkish text}.

export function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), {
    status,
    headers: { "content-type": "application/json; charset=utf-8" },
  });
}

export function fail(status: number, text: string): Response {
  return json(status, { error: text });
}

export const texts = {
  noSession: "Oturum bulunamadı ya da süresi doldu; tekrar giriş yap.",
  badRequest: "Geçersiz istek.",
  noConsent: "Yapay zekâ özellikleri için açık rızan gerekli. Ayarlar → Gizlilik bölümünden izin verebilirsin.",
  serverBusy: "Sunucu şu an yanıt veremiyor, biraz sonra tekrar dene.",
  modelDown: "Yapay zekâ servisine ulaşılamadı, tekrar dene.",
  modelBusy: "Yapay zekâ servisi şu an yoğun, biraz sonra tekrar dene.",
  modelMisconfigured: "Yapay zekâ servisi sunucuda yapılandırılmamış.",
  unreadable: "Yapay zekânın cevabı okunamadı; bu istek günlük hakkından sayıldı.",
  notAdmin: "Bu işlem için admin olmalısın.",
  founderOnly: "Bu işlem için kurucu rozeti gerekli.",
  unexpected: "Sunucuda beklenmeyen bir hata oldu; biraz sonra tekrar dene.",
};

// Whatever goes wrong unforeseen still answers the JSON error body, never a bare 500.
export function guarded(fn: string, handle: (req: Request) => Promise<Response>): (req: Request) => Promise<Response> {
  return async (req) => {
    try {
      return await handle(req);
    } catch (e) {
      logLine(fn, "unexpected-failure", { reason: e instanceof Error ? e.name : "unknown" });
      return fail(500, texts.unexpected);
    }
  };
}

// Reads the JSON body of a POST; null when there is none or it is not an object.
export async function readObject(req: Request, maxBytes: number): Promise<Record<string, unknown> | null> {
  const raw = await req.text();
  if (raw.length > maxBytes) return null;
  try {
    const value = JSON.parse(raw);
    return value !== null && typeof value === "object" && !Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

// One log line per event; callers never pass secrets or user text.
export function logLine(fn: string, event: string, fields: Record<string, string | number> = {}): void {
  const rest = Object.entries(fields).map(([k, v]) => `${k}=${v}`).join(" ");
  console.log(`[${fn}] ${event}${rest ? " " + rest : ""}`);
}
