import { settingsFromEnv } from "../_shared/settings.ts";
import { resetHandler } from "./handler.ts";

Deno.serve(resetHandler(settingsFromEnv(0)));
