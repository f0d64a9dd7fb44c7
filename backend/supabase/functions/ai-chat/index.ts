import { settingsFromEnv } from "../_shared/settings.ts";
import { chatHandler } from "./handler.ts";

// The client gives up after 100 s; the model gets a little less.
Deno.serve(chatHandler(settingsFromEnv(90_000)));
