-- The ledger of applied migrations that the set-up files in docs/ keep: the one the
-- Supabase CLI keeps (supabase_migrations.schema_migrations), so that `supabase db push`
-- and these files each skip what the other applied. Included by every set-up file, inside
-- its transaction.

create schema if not exists supabase_migrations;
create table if not exists supabase_migrations.schema_migrations (
  version text primary key,
  statements text[],
  name text
);

-- A project set up by hand before there was a ledger holds some of the first migrations
-- (the set-up files applied only those): each is recognised by what it made.
insert into supabase_migrations.schema_migrations (version, name)
select m.version, m.name
from (values
  ('20260101000000', 'schema', to_regclass('public.profiles') is not null),
  ('20260101000100', 'procedures', to_regprocedure('private.require_admin()') is not null),
  ('20260101000200', 'realtime_seed',
   exists (select 1 from pg_publication_tables
           where pubname = 'supabase_realtime' and schemaname = 'public' and tablename = 'messages')),
  ('20260101000300', 'courses', to_regclass('public.course_data') is not null),
  ('20260101000400', 'password_reset', to_regclass('public.password_reset_requests') is not null),
  ('20260101000500', 'release_channel', to_regclass('public.app_releases') is not null),
  ('20260101000600', 'release_upload', exists (select 1 from storage.buckets where id = 'releases')),
  ('20260101000700', 'password_reset_each_request',
   case when to_regclass('public.password_reset_requests') is null then false
        else to_regprocedure('public.contacts_differ(public.password_reset_requests)') is not null end)
) as m(version, name, found)
where m.found
on conflict (version) do nothing;
