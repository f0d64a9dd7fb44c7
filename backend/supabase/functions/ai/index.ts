import { settingsFromEnv } from "../_shared/settings.ts";
import { analysisHandler } from "./handler.ts";

// The client gives up after 150 s; the model gets a little less.
Deno.serve(analysisHandler(settingsFromEnv(140_000)));
