-- Test-only stand-in for what the hosted platform defines before our migrations run:
-- API roles, the auth and storage schemas, the realtime publication and the default
-- grants on public. Never deployed. The helpers at the end run statements as a user.

-- Roles belong to the cluster: a second database of the same cluster (the set-up file
-- checks) finds them there already.
do $$
begin
  if not exists (select 1 from pg_roles where rolname = 'anon') then
    create role anon nologin noinherit;
    create role authenticated nologin noinherit;
    create role service_role nologin noinherit bypassrls;
    create role authenticator login noinherit;
    grant anon, authenticated, service_role to authenticator;
  end if;
end
$$;

create schema extensions;
grant usage on schema extensions to anon, authenticated, service_role;

-- The platform's default grants: everything in public is reachable by the API roles
-- unless a migration takes it back (so a table left without RLS is exposed, and caught).
grant usage on schema public to anon, authenticated, service_role;
alter default privileges in schema public grant all on tables to anon, authenticated, service_role;
alter default privileges in schema public grant all on sequences to anon, authenticated, service_role;
alter default privileges in schema public grant all on functions to anon, authenticated, service_role;

-- auth ----------------------------------------------------------------------------------
create schema auth;
grant usage on schema auth to anon, authenticated, service_role;

create table auth.users (
  id uuid primary key default gen_random_uuid(),
  email text unique,
  encrypted_password text,
  raw_user_meta_data jsonb not null default '{}'::jsonb,
  created_at timestamptz not null default now()
);

create function auth.uid() returns uuid language sql stable as $$
  select coalesce(
    nullif(current_setting('request.jwt.claim.sub', true), ''),
    nullif(current_setting('request.jwt.claims', true), '')::jsonb ->> 'sub'
  )::uuid
$$;

create function auth.role() returns text language sql stable as $$
  select coalesce(
    nullif(current_setting('request.jwt.claim.role', true), ''),
    nullif(current_setting('request.jwt.claims', true), '')::jsonb ->> 'role'
  )::text
$$;

create function auth.jwt() returns jsonb language sql stable as $$
  select coalesce(
    nullif(current_setting('request.jwt.claim', true), ''),
    nullif(current_setting('request.jwt.claims', true), '')
  )::jsonb
$$;

grant execute on function auth.uid(), auth.role(), auth.jwt() to anon, authenticated, service_role;

-- storage -------------------------------------------------------------------------------
create schema storage;
grant usage on schema storage to anon, authenticated, service_role;

create table storage.buckets (
  id text primary key,
  name text not null unique,
  owner uuid,
  public boolean default false,
  file_size_limit bigint,
  allowed_mime_types text[],
  created_at timestamptz default now(),
  updated_at timestamptz default now()
);

create table storage.objects (
  id uuid primary key default gen_random_uuid(),
  bucket_id text references storage.buckets (id),
  name text,
  owner uuid default auth.uid(),
  metadata jsonb,
  created_at timestamptz default now(),
  updated_at timestamptz default now(),
  unique (bucket_id, name)
);
alter table storage.objects enable row level security;
alter table storage.buckets enable row level security;

create function storage.foldername(name text) returns text[] language plpgsql immutable as $$
declare
  parts text[];
begin
  select string_to_array(name, '/') into parts;
  return parts[1:array_length(parts, 1) - 1];
end
$$;

grant all on storage.objects, storage.buckets to anon, authenticated, service_role;
grant execute on function storage.foldername(text) to anon, authenticated, service_role;

-- realtime ------------------------------------------------------------------------------
create publication supabase_realtime;

-- test helpers --------------------------------------------------------------------------
create schema tests;
grant usage on schema tests to public;

create table tests.fixture_users (name text primary key, id uuid not null unique);
grant select on tests.fixture_users to public;

create function tests.uid(p_name text) returns uuid language sql stable as $$
  select id from tests.fixture_users where name = p_name
$$;

-- Acts as the given user (null: anonymous) for the rest of the transaction.
create procedure tests.as_user(p_uid uuid) language plpgsql as $$
begin
  if p_uid is null then
    perform set_config('request.jwt.claims', '{"role":"anon"}', true);
    perform set_config('request.jwt.claim.sub', '', true);
    perform set_config('role', 'anon', true);
  else
    perform set_config('request.jwt.claims',
      json_build_object('sub', p_uid, 'role', 'authenticated')::text, true);
    perform set_config('request.jwt.claim.sub', p_uid::text, true);
    perform set_config('role', 'authenticated', true);
  end if;
end
$$;

create procedure tests.as_anon() language sql as $$ call tests.as_user(null) $$;

create procedure tests.as_service() language plpgsql as $$
begin
  perform set_config('request.jwt.claims', '{"role":"service_role"}', true);
  perform set_config('request.jwt.claim.sub', '', true);
  perform set_config('role', 'service_role', true);
end
$$;

create procedure tests.as_postgres() language plpgsql as $$
begin
  perform set_config('role', 'postgres', true);
  perform set_config('request.jwt.claims', '', true);
  perform set_config('request.jwt.claim.sub', '', true);
end
$$;

-- Runs one statement as the user (null: anonymous; tests.service_id(): service role)
-- and answers 'ok' or the SQLSTATE and message of its error. pgTAP's own bookkeeping
-- stays with the test's role, so assertions are made on the answer.
create function tests.service_id() returns uuid language sql immutable as $$
  select '00000000-0000-0000-0000-00000000ffff'::uuid
$$;

create function tests.try_as(p_uid uuid, p_sql text) returns text language plpgsql as $$
declare
  answer text := 'ok';
begin
  begin
    if p_uid = tests.service_id() then call tests.as_service(); else call tests.as_user(p_uid); end if;
    execute p_sql;
  exception when others then
    answer := sqlstate || ': ' || sqlerrm;
  end;
  call tests.as_postgres();
  return answer;
end
$$;

-- Answers the rows of a query run as the user, as one JSON array (errors propagate).
create function tests.rows_as(p_uid uuid, p_sql text) returns jsonb language plpgsql as $$
declare
  answer jsonb;
begin
  if p_uid = tests.service_id() then call tests.as_service(); else call tests.as_user(p_uid); end if;
  execute format('with q as (%s) select coalesce(jsonb_agg(to_jsonb(q)), ''[]''::jsonb) from q', p_sql) into answer;
  call tests.as_postgres();
  return answer;
end
$$;

create function tests.count_as(p_uid uuid, p_sql text) returns bigint language sql as $$
  select jsonb_array_length(tests.rows_as(p_uid, p_sql))::bigint
$$;

-- The scalar answer of a one-value query run as the user.
create function tests.value_as(p_uid uuid, p_sql text) returns jsonb language plpgsql as $$
declare
  answer jsonb;
begin
  if p_uid = tests.service_id() then call tests.as_service(); else call tests.as_user(p_uid); end if;
  execute format('select to_jsonb((%s))', p_sql) into answer;
  call tests.as_postgres();
  return answer;
end
$$;

-- Fixture accounts, created through the sign-up trigger like real ones. alice and carol
-- study in department A, bob in B; admin and founder are admins, founder holds "kurucu";
-- mallory is suspended. Call inside the test's transaction.
create procedure tests.seed() language plpgsql as $$
declare
  r record;
begin
  for r in select * from (values
      ('alice', 'Mühendislik', 'Bilgisayar Mühendisliği', 'Alice', 'A'),
      ('carol', 'Mühendislik', 'Bilgisayar Mühendisliği', 'Carol', 'C'),
      ('bob', 'Fen', 'Fizik', 'Bob', 'B'),
      ('admin', 'Fen', 'Fizik', 'Ada', 'Admin'),
      ('founder', 'Fen', 'Fizik', 'Fatma', 'Kurucu'),
      ('mallory', 'Mühendislik', 'Bilgisayar Mühendisliği', 'Mal', 'Lory'))
    as t(uname, fac, dept, fname, lname)
  loop
    insert into auth.users (email, raw_user_meta_data)
    values (r.uname || '@ogr.example.edu.tr',
            jsonb_build_object('username', r.uname, 'first_name', r.fname, 'last_name', r.lname,
                               'department', r.dept, 'faculty', r.fac, 'consent_ai', true));
    insert into tests.fixture_users (name, id)
    select r.uname, id from auth.users where email = r.uname || '@ogr.example.edu.tr';
  end loop;
  update public.profiles set is_admin = true where id in (tests.uid('admin'), tests.uid('founder'));
  update public.profiles set badges = array['kurucu'] where id = tests.uid('founder');
  insert into public.suspensions (user_id) values (tests.uid('mallory'));
end
$$;

grant execute on all functions in schema tests to public;
grant execute on all procedures in schema tests to public;
