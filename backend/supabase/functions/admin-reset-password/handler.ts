// Sets a user's password on an admin's request. The password is never logged.
import { callerOrRefusal, isUuid } from "../_shared/auth.ts";
import { fail, guarded, json, logLine, readObject, texts } from "../_shared/http.ts";
import { PlatformError, rpc, setPassword } from "../_shared/platform.ts";
import type { Settings } from "../_shared/settings.ts";

const FN = "admin-reset-password";
const MIN_PASSWORD = 8;
const MAX_PASSWORD = 72; // what the auth server's hash keeps

export function resetHandler(settings: Settings): (req: Request) => Promise<Response> {
  return guarded(FN, async (req) => {
    if (req.method !== "POST") return fail(405, texts.badRequest);
    const actor = await callerOrRefusal(req, settings, FN);
    if (actor instanceof Response) return actor;
    const body = await readObject(req, 10_000);
    const target = body?.user_id;
    const password = body?.password;
    if (!isUuid(target) || typeof password !== "string") return fail(400, texts.badRequest);
    if (password.length < MIN_PASSWORD) return fail(400, `Şifre en az ${MIN_PASSWORD} karakter olmalı.`);
    if (password.length > MAX_PASSWORD) return fail(400, `Şifre en fazla ${MAX_PASSWORD} karakter olabilir.`);

    let check: Record<string, unknown>;
    try {
      check = (await rpc(settings, "service_admin_reset_check", { p_actor: actor, p_target: target })) as Record<
        string,
        unknown
      >;
    } catch (e) {
      logLine(FN, "check-failed", { reason: e instanceof Error ? e.message : "unknown" });
      return fail(503, texts.serverBusy);
    }
    switch (check?.status) {
      case "ok":
        break;
      case "not_admin":
        logLine(FN, "refused", { actor, reason: "not-admin" });
        return fail(403, texts.notAdmin);
      case "founder":
        logLine(FN, "refused", { actor, reason: "founder" });
        return fail(403, texts.founderOnly);
      case "target_admin":
        // As in the console, which offers the reset only for users who are not admins.
        logLine(FN, "refused", { actor, reason: "target-admin" });
        return fail(403, "Yöneticilerin şifresi buradan sıfırlanamaz.");
      case "no_user":
        // Not 404: the client reads 404 as "function not deployed".
        return fail(400, "Kullanıcı bulunamadı.");
      default:
        return fail(503, texts.serverBusy);
    }

    try {
      await setPassword(settings, target, password);
    } catch (e) {
      const status = e instanceof PlatformError ? e.status : 0;
      logLine(FN, "update-failed", { actor, target, status });
      if (status === 422 || status === 400) return fail(400, "Şifre kabul edilmedi; başka bir şifre dene.");
      return fail(502, "Şifre değiştirilemedi, tekrar dene.");
    }
    try {
      await rpc(settings, "service_admin_reset_done", { p_actor: actor, p_target: target });
    } catch (e) {
      // The password has changed already; the admin must still learn it.
      logLine(FN, "audit-failed", { actor, target, reason: e instanceof Error ? e.message : "unknown" });
    }
    logLine(FN, "password-reset", { actor, target });
    return json(200, { ok: true });
  });
}
