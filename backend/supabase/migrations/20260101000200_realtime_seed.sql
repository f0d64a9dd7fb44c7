-- The realtime feed of messages and seed rows.

-- Realtime delivers new messages; it applies each subscriber's row-level security.
do $$
begin
  if not exists (select 1 from pg_publication_tables
                 where pubname = 'supabase_realtime' and schemaname = 'public' and tablename = 'messages') then
    alter publication supabase_realtime add table public.messages;
  end if;
end
$$;

insert into public.app_flags (key, enabled) values ('ois_for_everyone', false)
on conflict (key) do nothing;
