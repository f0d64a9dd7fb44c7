-- Checks over the whole catalogue, so that a table or function added later without its
-- protection is caught.
begin;
select * from no_plan();

select is(
  (select coalesce(array_agg(c.relname::text order by c.relname), '{}')
   from pg_class c join pg_namespace n on n.oid = c.relnamespace
   where n.nspname = 'public' and c.relkind in ('r', 'p') and not c.relrowsecurity),
  '{}'::text[], 'row-level security is on for every table in public');

-- Functions a later migration adds, made as migrations make them (by the role that owns
-- the others, with no grant of their own): the rules below must hold for them too.
create function public.later_migration_probe() returns integer language sql as $$ select 1 $$;
create function private.later_migration_probe() returns integer language sql as $$ select 1 $$;

select is(
  (select coalesce(array_agg(n.nspname || '.' || p.proname || ' by ' || r order by 1), '{}')
   from pg_proc p join pg_namespace n on n.oid = p.pronamespace
   cross join unnest(array['anon', 'authenticated']) r
   where p.proname = 'later_migration_probe' and has_function_privilege(r, p.oid, 'execute')),
  '{}'::text[], 'a function added later is executable by no API role until granted');

select is(
  (select coalesce(array_agg(p.proname::text order by p.proname), '{}')
   from pg_proc p join pg_namespace n on n.oid = p.pronamespace
   where n.nspname = 'private'
     and (has_function_privilege('anon', p.oid, 'execute')
          or has_function_privilege('authenticated', p.oid, 'execute'))),
  '{}'::text[], 'no helper in private is executable by anon or authenticated');

select is(
  (select coalesce(array_agg(p.proname::text order by p.proname), '{}')
   from pg_proc p join pg_namespace n on n.oid = p.pronamespace
   where n.nspname = 'public' and has_function_privilege('anon', p.oid, 'execute')),
  array['latest_release_for', 'request_password_reset'],
  'anon may execute only the password-reset request and the release lookup');

drop function public.later_migration_probe(), private.later_migration_probe();

select is(
  (select coalesce(array_agg(p.proname::text order by p.proname), '{}')
   from pg_proc p join pg_namespace n on n.oid = p.pronamespace
   where n.nspname = 'public' and p.proname like 'service\_%'
     and (has_function_privilege('authenticated', p.oid, 'execute')
          or has_function_privilege('anon', p.oid, 'execute'))),
  '{}'::text[], 'the edge functions'' procedures are for the service role only');

select is(
  (select coalesce(array_agg(n.nspname || '.' || p.proname order by 1), '{}')
   from pg_proc p join pg_namespace n on n.oid = p.pronamespace
   where n.nspname in ('public', 'private') and p.prosecdef
     and not coalesce('search_path=""' = any (p.proconfig), false)),
  '{}'::text[], 'every security definer function pins an empty search_path');

-- Each procedure the clients call (contacts_differ as a computed field of the password-reset
-- requests) exists with exactly these parameter names, no overloads.
select is(
  (select array_agg(p.proname || '(' || coalesce(array_to_string(p.proargnames[1:p.pronargs], ','), '') || ')'
                    order by p.proname)
   from pg_proc p join pg_namespace n on n.oid = p.pronamespace
   where n.nspname = 'public' and p.proname not like 'service\_%'),
  array['admin_delete_message(mid)', 'admin_delete_user(target)', 'admin_dismiss_password_reset(rid)',
        'admin_publish_release_for(p_channel,v,u,sha,n,m)', 'admin_resolve_report(rid,st)',
        'admin_set_admin(target,flag)', 'admin_set_badges(target,p_badges)', 'admin_set_bug(bid,st,note)',
        'admin_set_flag(k,v)', 'admin_set_release_active(rid,flag)', 'admin_set_suspended(target,flag)',
        'admin_stats()', 'ai_quota()', 'chat_quota()', 'contacts_differ(r)', 'go_offline()',
        'latest_release_for(p_channel)',
        'presence_of(p_ids)', 'report_message(mid,why)', 'request_password_reset(p_username,p_contact)',
        'touch_presence()'],
  'the client-facing procedures and their parameter names');

select ok(
  exists (select 1 from pg_publication_tables
          where pubname = 'supabase_realtime' and schemaname = 'public' and tablename = 'messages'),
  'new messages are published to realtime');

select * from finish();
rollback;
