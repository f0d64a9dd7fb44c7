// Settings of the edge functions, read once from the function's environment (secrets).

export interface Settings {
  jwtSecret: string;
  platformUrl: string; // the project's API address (REST, auth admin)
  serviceKey: string;
  modelUrl: string; // OpenAI-style chat completions service
  modelKey: string;
  modelName: string;
  modelTimeoutMs: number;
}

export function settingsFromEnv(modelTimeoutMs: number): Settings {
  const env = (name: string, fallback = "") => Deno.env.get(name) ?? fallback;
  return {
    jwtSecret: env("JWT_SECRET"),
    platformUrl: env("SUPABASE_URL").replace(/\/+$/, ""),
    serviceKey: env("SUPABASE_SERVICE_ROLE_KEY"),
    modelUrl: env("MODEL_API_URL", "https://api.deepseek.com").replace(/\/+$/, ""),
    modelKey: env("MODEL_API_KEY"),
    modelName: env("MODEL_NAME", "deepseek-chat"),
    modelTimeoutMs,
  };
}
